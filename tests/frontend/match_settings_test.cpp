// The match half of the settings panel: each press steps difficulty and match length round
// their three choices and saves them; a saved value the game does not offer (or of another
// type) reads as the defaults, Medium and 5 minutes, without being written.
#include "frontend/match_settings.h"

#include "platform/ui.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

const char* kMatchSettingsPanel = R"({"objects": [
  {"name": "Panel", "active": false, "components": [{"type": "MatchSettings", "Difficulty_Text": "Panel/Difficulty",
    "Match_Length_Text": "Panel/Length"}], "children": [
    {"name": "Difficulty", "components": [{"type": "UIText"}]},
    {"name": "Length", "components": [{"type": "UIText"}]}]}
]})";

class MatchSettingsTest : public World {
 protected:
  void open() {
    load(kMatchSettingsPanel);
    obj("Panel").setActive(true);
  }
  MatchSettings& panel() { return comp<MatchSettings>("Panel"); }
  std::string label(const char* name) { return comp<UIText>(std::string("Panel/") + name).text; }
};

TEST_F(MatchSettingsTest, PressesStepRoundTheChoicesAndSaveThem) {
  open();
  EXPECT_EQ(label("Difficulty"), "DIFFICULTY: MEDIUM");
  EXPECT_EQ(label("Length"), "MATCH: 5 MIN");
  const char* difficulties[] = {"Hard", "Easy", "Medium"};
  for (const char* d : difficulties) {
    panel().Next_Difficulty();
    EXPECT_EQ(engine->prefs().getString("LevelOfDifficulty"), d);
  }
  const int lengths[] = {10, 3, 5};
  for (int m : lengths) {
    panel().Next_Match_Length();
    EXPECT_EQ(engine->prefs().getInt("TimeMatch"), m);
    EXPECT_EQ(label("Length"), "MATCH: " + std::to_string(m) + " MIN");
  }
}

TEST_F(MatchSettingsTest, ValuesTheGameDoesNotOfferReadAsTheDefaultsUntilPressed) {
  struct Case {
    const char* what;
    std::function<void(PrefStore&)> write;
  } cases[] = {
      {"unknown words", [](PrefStore& p) { p.setString("LevelOfDifficulty", "Insane"), p.setInt("TimeMatch", 7); }},
      {"other types", [](PrefStore& p) { p.setInt("LevelOfDifficulty", 2), p.setString("TimeMatch", "10"); }},
  };
  for (const Case& c : cases) {
    c.write(engine->prefs());
    auto before = engine->prefs().entries();
    open();
    EXPECT_EQ(label("Difficulty"), "DIFFICULTY: MEDIUM") << c.what;
    EXPECT_EQ(label("Length"), "MATCH: 5 MIN") << c.what;
    EXPECT_EQ(engine->prefs().entries(), before) << c.what << ": reading must not write";
    panel().Next_Difficulty();
    EXPECT_EQ(engine->prefs().getString("LevelOfDifficulty"), "Hard") << c.what;
  }
}

}  // namespace
}  // namespace fb::test
