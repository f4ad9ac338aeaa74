// Saved values a damaged save file may hold read as safe values with a fault text, and reading
// never writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "state/checked_keys.h"

namespace fb {
namespace {

// At most one branch runs, since a JSON integer, float and string exclude one another; null
// matches none, so the key stays absent. 0.0 counts as a float here, not as the integer 0.
void put(PrefStore& p, const std::string& key, const nlohmann::json& v) {
  if (v.is_number_integer()) p.setInt(key, v.get<int>());
  if (v.is_number_float()) p.setFloat(key, v.get<float>());
  if (v.is_string()) p.setString(key, v.get<std::string>());
}

TEST(CheckedKeys, CoinsAndIndexesReadSafelyAndSayWhatWasWrong) {
  struct Case {
    nlohmann::json saved;  // null: absent
    int coins, index;
    bool coinFault, indexFault;
  } cases[] = {
      {nullptr, 0, 1, false, false}, {0, 0, 0, false, false},   {2, 2, 2, false, false},
      {3, 3, 1, false, true},        {-1, 0, 1, true, true},    {"12", 0, 1, true, true},
      {0.0, 0, 1, true, true},       {1500, 1500, 1, false, true},
  };
  for (const Case& c : cases) {
    MemoryPrefStore p;
    put(p, "Total_Coins", c.saved);
    put(p, "Selected_Stadium", c.saved);
    auto before = p.entries();
    std::string coinFault, indexFault;
    EXPECT_EQ(readCoins(p, &coinFault), c.coins) << c.saved;
    // With 3 entries and fallback 1, indexes 0 to 2 pass. A saved 3 is a fine coin count but one
    // past the last index, so it reads as 1 with a fault, while an absent key gives 1 without one.
    EXPECT_EQ(readIndex(p, keys::Selected_Stadium, 3, 1, &indexFault), c.index) << c.saved;
    EXPECT_EQ(!coinFault.empty(), c.coinFault) << c.saved << ": " << coinFault;
    EXPECT_EQ(!indexFault.empty(), c.indexFault) << c.saved << ": " << indexFault;
    EXPECT_EQ(p.entries(), before) << c.saved;
  }
}

}  // namespace
}  // namespace fb
