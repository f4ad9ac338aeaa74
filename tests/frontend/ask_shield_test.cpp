// The two crests follow the saved team names.
#include "support/test_world.h"

#include "platform/ui.h"

namespace fb::test {
namespace {

class AskShieldTest : public World {};

TEST_F(AskShieldTest, EachCrestShowsItsSavedTeamAndKeepsItsSpriteWithoutOne) {
  struct Case {
    const char* local;
    const char* visit;
    const char* home;
    const char* away;
  } cases[] = {
      {"Spain", "Italy", "Textures/Crests/Spain", "Other/Italy"},  // the last entry of a name wins
      {"", "Atlantis", "keep", "keep"},                              // no key, no match: unchanged
  };
  for (const Case& c : cases) {
    engine->prefs().setString("Local", c.local);
    engine->prefs().setString("Visit", c.visit);
    load(R"({"objects": [
      {"name": "Home", "components": [{"type": "UIImage", "sprite": "keep"},
        {"type": "AskLocalShield", "shields": ["Textures/Crests/Spain", "Textures/Crests/Italy"]}]},
      {"name": "Away", "components": [{"type": "UIImage", "sprite": "keep"},
        {"type": "AskVisitShield", "shields": ["Textures/Crests/Italy", "Other/Italy"]}]}]})");
    frames(1);
    EXPECT_EQ(comp<UIImage>("Home").sprite, c.home) << c.local;
    EXPECT_EQ(comp<UIImage>("Away").sprite, c.away) << c.visit;
  }
}

}  // namespace
}  // namespace fb::test
