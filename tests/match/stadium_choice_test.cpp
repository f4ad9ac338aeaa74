// The match's ground takes the look of the saved stadium; a saved index it cannot use plays in
// stadium 1 and says so once, and a broken stadium list leaves the scene's look.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "support/test_world.h"

#include "match/stadium_choice.h"
#include "platform/stadium_look.h"

namespace fb::test {
namespace {

// Loads a pitch with a StadiumLook and a StadiumChoice and checks which stadium the saved
// Selected_Stadium picks and what look results. One test uses the shipped list; the others put a
// stadiums.json of their own into a temporary folder. Preference and file must be in place before
// load(), as the choice is already made when it returns. A list or entry that cannot be used gives
// chosen -1.
const char* kStadiumPitch = R"({"objects": [{"name": "Pitch", "components": [{"type": "StadiumLook"},
  {"type": "StadiumChoice"}]}]})";

class StadiumChoiceTest : public World {
 protected:
  StadiumLook& look() { return comp<StadiumLook>("Pitch"); }
  int chosen() { return comp<StadiumChoice>("Pitch").chosen; }
};

TEST_F(StadiumChoiceTest, TheShippedStadiumsLookApartAndBadSavedIndexesPlayInStadiumOne) {
  struct Case {
    const char* what;
    // The JSON type selects the preference setter below, so one column can save an int, a float or
    // a text. 2.0 is saved as a float and refused, though the int 2 is the hall.
    Json saved;  // null: absent
    int stadium;
    size_t lines;
  } cases[] = {
      {"absent", nullptr, 1, 0}, {"night", 0, 0, 0},  {"day", 1, 1, 0},          {"hall", 2, 2, 0},
      {"past the end", 3, 1, 1}, {"negative", -4, 1, 1}, {"text", "two", 1, 1}, {"a float", 2.0, 1, 1},
  };
  for (const Case& c : cases) {
    // Each row sets its preference on a new engine; the absent row must find none.
    engine.reset();
    engine = std::make_unique<Engine>();
    if (c.saved.is_number_integer()) engine->prefs().setInt("Selected_Stadium", c.saved.get<int>());
    if (c.saved.is_number_float()) engine->prefs().setFloat("Selected_Stadium", c.saved.get<float>());
    if (c.saved.is_string()) engine->prefs().setString("Selected_Stadium", c.saved.get<std::string>());
    logs.clear();
    load(kStadiumPitch);
    EXPECT_EQ(chosen(), c.stadium) << c.what;
    EXPECT_EQ(logs.size(), c.lines) << c.what;
    EXPECT_EQ(look().hall, c.stadium == 2) << c.what;
    EXPECT_EQ(look().floodlights, c.stadium != 2) << c.what;
    // Night is dark overhead, the day sky blue, the hall a grey roof.
    if (c.stadium == 0) {
      EXPECT_LT(look().zenith.r + look().zenith.g + look().zenith.b, 0.1f) << c.what;
    }
    if (c.stadium == 1) {
      EXPECT_GT(look().zenith.b, look().zenith.r + 0.3f) << c.what;
    }
    EXPECT_EQ(look().stars > 0, c.stadium == 0) << c.what;
  }
}

class StadiumFiles : public World {
 protected:
  StadiumFiles() {
    dir_ = std::filesystem::temp_directory_path() /
           ("fb_stadiums_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // Released first, so that the old engine and the one on this folder do not exist at the same
    // time.
    engine.reset();
    EngineConfig config;
    config.contentDir = dir_.string();
    engine = std::make_unique<Engine>(std::move(config));
  }
  ~StadiumFiles() override {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(StadiumFiles, ABrokenListOrEntryLeavesTheScenesLookWhole) {
  // With nothing saved, index 1 is used, hence the empty entry before the faulty one. hall stands
  // before the bad field, so a look applied field by field would leave it true; hall false and
  // clouds 0.25 show that nothing was applied.
  struct Case {
    const char* what;
    const char* file;  // nullptr: no file
  } cases[] = {
      {"no file", nullptr},
      {"not JSON", "{ nope"},
      {"no list", R"({"grounds": []})"},
      {"an empty list", R"({"stadiums": []})"},
      {"an unknown field", R"({"stadiums": [{}, {"look": {"hall": true, "disco": 1}}]})"},
      {"a bad value", R"({"stadiums": [{}, {"look": {"hall": true, "zenith": "blue"}}]})"},
  };
  for (const Case& c : cases) {
    // The row without a file writes none, so one left by an earlier row has to go.
    std::filesystem::remove(dir_ / "stadiums.json");
    if (c.file) std::ofstream(dir_ / "stadiums.json") << c.file;
    logs.clear();
    load(R"({"objects": [{"name": "Pitch", "components": [{"type": "StadiumLook", "clouds": 0.25},
      {"type": "StadiumChoice"}]}]})");
    EXPECT_EQ(comp<StadiumChoice>("Pitch").chosen, -1) << c.what;
    EXPECT_FALSE(comp<StadiumLook>("Pitch").hall) << c.what;
    EXPECT_EQ(comp<StadiumLook>("Pitch").clouds, 0.25f) << c.what;
    EXPECT_EQ(logs.size(), 1u) << c.what;
  }
}

TEST_F(StadiumFiles, AListShorterThanTheDefaultTakesItsFirstStadium) {
  // The default index 1 lies past a list of one, so index 0 is taken.
  std::ofstream(dir_ / "stadiums.json") << R"({"stadiums": [{"look": {"stars": 0.5}}]})";
  load(kStadiumPitch);
  EXPECT_EQ(comp<StadiumChoice>("Pitch").chosen, 0);
  EXPECT_EQ(comp<StadiumLook>("Pitch").stars, 0.5f);
}

}  // namespace
}  // namespace fb::test
