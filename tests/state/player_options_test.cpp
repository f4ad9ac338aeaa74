// The coin balance and the touch options as every screen reads them: bad values read as the
// safe one with one log line, and reading never writes anything back.
#include "state/player_options.h"

#include "platform/log.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// Collects log lines for each test. The sink holds this fixture's address, so the destructor puts
// the previous sink back before the members are gone; otherwise a later log line would write into
// a dead vector.
class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() {
    previous_ = setLogSink([this](const std::string& l) { logs.push_back(l); });
  }
  ~OptionsTest() override { setLogSink(previous_); }
  MemoryPrefStore store;
  std::vector<std::string> logs;

 private:
  LogSink previous_;
};

// A bad balance reads as 0 just as an absent one does, so the log count tells them apart: -20
// gives 0 and one line, an absent key 0 and none. 12.5 is not cut to 12.
TEST_F(OptionsTest, TheBalanceReadsAsZeroWhenItIsNegativeOrNotAWholeNumber) {
  struct Case {
    const char* name;
    std::function<void(PrefStore&)> write;
    int coins;
    size_t logLines;
  } cases[] = {
      {"absent", [](PrefStore&) {}, 0, 0},
      {"zero", [](PrefStore& s) { s.setInt("Total_Coins", 0); }, 0, 0},
      {"positive", [](PrefStore& s) { s.setInt("Total_Coins", 750); }, 750, 0},
      {"negative", [](PrefStore& s) { s.setInt("Total_Coins", -20); }, 0, 1},
      {"text", [](PrefStore& s) { s.setString("Total_Coins", "lots"); }, 0, 1},
      {"float", [](PrefStore& s) { s.setFloat("Total_Coins", 12.5f); }, 0, 1},
  };
  for (const Case& c : cases) {
    MemoryPrefStore s;
    c.write(s);
    auto before = s.entries();
    // The sink keeps appending across cases, so without this the count would include lines from
    // earlier ones.
    logs.clear();
    EXPECT_EQ(readCoins(s), c.coins) << c.name;
    EXPECT_EQ(logs.size(), c.logLines) << c.name;
    EXPECT_EQ(s.entries(), before) << c.name << ": reading must not write";
  }
}

TEST_F(OptionsTest, TouchOptionsHaveDefaultsAndStayInTheirRanges) {
  struct Case {
    const char* name;
    std::function<void(PrefStore&)> write;
    TouchOptions expect;
    size_t logLines;
  } cases[] = {
      {"fresh install", [](PrefStore&) {}, {false, 1.0f, 0.6f, false}, 0},
      {"all set",
       [](PrefStore& s) {
         s.setInt("Stick_Mode", 1);
         s.setFloat("Controls_Size", 1.25f);
         s.setFloat("Controls_Opacity", 0.4f);
         s.setInt("Left_Handed", 1);
       },
       {true, 1.25f, 0.4f, true},
       0},
      {"ends of the ranges",
       [](PrefStore& s) {
         s.setFloat("Controls_Size", 0.75f);
         s.setFloat("Controls_Opacity", 1.0f);
       },
       {false, 0.75f, 1.0f, false},
       0},
      {"too big and too faint",
       [](PrefStore& s) {
         // Out of range goes to the nearest limit, not to the default: 3.0 becomes 1.5 and 0.0
         // becomes 0.25, with two log lines in all.
         s.setFloat("Controls_Size", 3.0f);
         s.setFloat("Controls_Opacity", 0.0f);
       },
       {false, 1.5f, 0.25f, false},
       2},
      {"wrong types",
       [](PrefStore& s) {
         s.setString("Controls_Size", "big");
         // The integer 1 would fit the opacity range, but it is not stored as a float, so the
         // default 0.6 is read. Stick_Mode 2 reads as off without a log line, hence two lines and
         // not three.
         s.setInt("Controls_Opacity", 1);
         s.setInt("Stick_Mode", 2);  // only 1 means floating
       },
       {false, 1.0f, 0.6f, false},
       2},
  };
  for (const Case& c : cases) {
    MemoryPrefStore s;
    c.write(s);
    logs.clear();
    TouchOptions o = readTouchOptions(s);
    EXPECT_EQ(o.floatingStick, c.expect.floatingStick) << c.name;
    EXPECT_FLOAT_EQ(o.size, c.expect.size) << c.name;
    EXPECT_FLOAT_EQ(o.opacity, c.expect.opacity) << c.name;
    EXPECT_EQ(o.leftHanded, c.expect.leftHanded) << c.name;
    EXPECT_EQ(logs.size(), c.logLines) << c.name;
  }
}

TEST_F(OptionsTest, WrittenOptionsReadBackAndOnlyTouchTheirOwnKeys) {
  store.setInt("Total_Coins", 300);
  store.setString("Local", "Spain");
  // 9.0 must be clamped while writing: stored as is, it would still read as 1.5 but log a line, as
  // 3.0 does above, and the empty log at the end would fail.
  writeTouchOptions(store, {true, 9.0f, 0.5f, true});
  TouchOptions o = readTouchOptions(store);
  EXPECT_TRUE(o.floatingStick);
  EXPECT_FLOAT_EQ(o.size, 1.5f);
  EXPECT_FLOAT_EQ(o.opacity, 0.5f);
  EXPECT_TRUE(o.leftHanded);
  EXPECT_EQ(store.getInt("Total_Coins"), 300);
  EXPECT_EQ(store.getString("Local"), "Spain");
  EXPECT_TRUE(logs.empty());
}

}  // namespace
}  // namespace fb::test
