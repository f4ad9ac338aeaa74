// The stadium panel: locks, purchases that spend their price, the chain from a press to the
// match, and Back.
#include "support/test_world.h"

#include "frontend/stadium_selection.h"
#include "platform/ui.h"

namespace fb::test {
namespace {

// Drives a panel of three stadiums, numbered from 0 and priced 500, 0 and 1000, from its opening
// state through buying, choosing and going back. The scene text is assembled here so that the
// button, lock and glow lists share one index, and each lock has its buy button as first child.
// Tests load it, run a frame so the panel sets itself up, then call the press handlers directly.
// Results are read from the objects' active flags and from the saved balance, unlocks and choice,
// which live in the engine's preferences.
std::string panel() {
  std::string buttons, locks, glows, children;
  for (int i = 0; i < 3; ++i) {
    std::string n = std::to_string(i), sep = i ? "," : "";
    buttons += sep + "\"Panel/S" + n + "\"";
    locks += sep + "\"Panel/S" + n + "/Lock\"";
    glows += sep + "\"Panel/S" + n + "/Glow\"";
    children += sep + R"({"name": "S)" + n + R"(", "children": [{"name": "Glow"},
      {"name": "Lock", "children": [{"name": "Buy", "active": false}]}]})";
  }
  return R"({"objects": [
    {"name": "Previous", "active": false}, {"name": "Loading", "active": false}, {"name": "NoCoins", "active": false},
    {"name": "Coins", "components": [{"type": "UIText"}]},
    {"name": "Panel", "components": [{"type": "Stadium_Selection", "Level_Buttons": [)" + buttons +
         R"(], "Locked_Imgs": [)" + locks + R"(], "Glow_Imgs": [)" + glows + R"(], "Stadium_Prices": [500, 0, 1000],
      "Next_Button": "Panel/Next", "InSufficient_Coins_Panel": "NoCoins", "Previous_Panel": "Previous",
      "Loading_Screen": "Loading", "coins": "Coins"}],
     "children": [{"name": "Next"}, )" + children + "]}]}";
}

class StadiumSelectionTest : public World {
 protected:
  Stadium_Selection& panelComp() { return comp<Stadium_Selection>("Panel"); }
  // This is the object's own flag, so a buy button can count as shown while the lock above it is
  // hidden.
  bool shown(const std::string& path) { return obj(path).activeSelf(); }
  int coins() { return engine->prefs().getInt("Total_Coins"); }
};

// Stadium 1 is opened by the panel itself, and an open stadium offers the one after it. Stadium 0
// follows no open one, so its lock stays without a buy button.
TEST_F(StadiumSelectionTest, AFreshInstallOpensStadiumOneAndOffersStadiumTwo) {
  load(panel());
  frames(1);
  EXPECT_EQ(engine->prefs().getInt("Stadium1"), 1);
  EXPECT_TRUE(shown("Panel/S0/Lock"));
  EXPECT_FALSE(shown("Panel/S0/Lock/Buy"));
  EXPECT_FALSE(shown("Panel/S1/Lock"));
  EXPECT_TRUE(shown("Panel/S2/Lock"));
  EXPECT_TRUE(shown("Panel/S2/Lock/Buy"));
  EXPECT_FALSE(shown("Panel/Next"));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown("Panel/S" + std::to_string(i) + "/Glow"));
  EXPECT_EQ(comp<UIText>("Coins").text, "0");
  EXPECT_EQ(Stadium_Selection::Hiraa.get(), &panelComp());
}

TEST_F(StadiumSelectionTest, BuyingSpendsThePriceAndOpensOnlyThatStadium) {
  struct Case {
    const char* what;
    int stadium, balance;
    bool bought;
    int after;
  } cases[] = {
      {"above the price", 0, 800, true, 300},
      {"at the price", 2, 1000, true, 0},
      {"below the price", 2, 999, false, 999},
      {"a free stadium with no coins", 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    // A new engine for each case starts with empty preferences, so no balance or unlock carries
    // over from the case before.
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->prefs().setInt("Total_Coins", c.balance);
    load(panel());
    frames(1);
    // Sampled before buying because the answer differs by case: stadium 2's button is already on,
    // stadium 0's is not. The remainder makes stadium 0 the neighbour of stadium 2.
    bool nextOffered = shown("Panel/S" + std::to_string((c.stadium + 1) % 3) + "/Lock/Buy");
    panelComp().Buy_Stadium(c.stadium);
    EXPECT_EQ(coins(), c.after) << c.what;
    // Stadium 1 is saved as open in all the cases, bought or not, because opening the panel does
    // that.
    EXPECT_EQ(engine->prefs().getInt("Stadium" + std::to_string(c.stadium)) == 1, c.bought || c.stadium == 1) << c.what;
    EXPECT_EQ(shown("Panel/S" + std::to_string(c.stadium) + "/Lock"), !c.bought && c.stadium != 1) << c.what;
    EXPECT_EQ(shown("NoCoins"), !c.bought) << c.what;
    // Unlike an ad's unlock, a purchase leaves the next stadium's buy button as it was.
    EXPECT_EQ(shown("Panel/S" + std::to_string((c.stadium + 1) % 3) + "/Lock/Buy"), nextOffered) << c.what;
  }
}

TEST_F(StadiumSelectionTest, APressSavesTheStadiumThenLoadsTheMatchThroughTheLoadingScreen) {
  load(panel());
  frames(1);
  panelComp().Select_stadium(2);
  EXPECT_EQ(engine->prefs().getInt("Selected_Stadium"), 2);
  EXPECT_TRUE(shown("Panel/S2/Glow"));
  EXPECT_FALSE(shown("Panel/S1/Glow"));
  EXPECT_EQ(engine->services().ads->interstitialRequests(), 1);
  // The two checks bracket a 1.5 s wait: 74 frames end at 1.48 s, 76 at 1.52 s.
  frames(74);  // 1.48 s
  EXPECT_FALSE(shown("Loading"));
  frames(2);
  EXPECT_TRUE(shown("Loading"));
  // The panel is hidden here and the match still loads later, so the rest of the wait must not
  // depend on the panel being active.
  EXPECT_FALSE(shown("Panel"));
  frames(198);  // 3.96 s more
  EXPECT_TRUE(engine->pendingScene().empty());
  // No scene is pending before these two frames and the match is running after them, so both the
  // request and the switch fall inside.
  engine->frame(0.02f);
  engine->frame(0.02f);
  EXPECT_EQ(engine->scene()->name(), "Football_Match");
}

TEST_F(StadiumSelectionTest, BackShowsThePreviousPanelWithoutLeavingTheScene) {
  load(panel());
  frames(1);
  panelComp().Back_Button_Pressed();
  frames(1);
  EXPECT_FALSE(shown("Panel"));
  EXPECT_TRUE(shown("Previous"));
  EXPECT_TRUE(engine->pendingScene().empty());
  EXPECT_EQ(engine->scene()->name(), "Test");
}

TEST_F(StadiumSelectionTest, BadIndexesAndBadSavedTeamsAreRefusedWithOneLineEach) {
  load(panel());
  frames(1);
  logs.clear();
  // With three stadiums, 3 is the first index past the end. The calls cover choosing, buying and
  // the reward, as each has to check its own index.
  panelComp().Select_stadium(3);
  panelComp().Buy_Stadium(-1);
  panelComp().Reward(7);
  EXPECT_EQ(logs.size(), 3u);
  EXPECT_FALSE(engine->prefs().hasKey("Selected_Stadium"));
  // The match reads the two names back: names that are no team become teams before it loads.
  engine->prefs().setString("Local", "France ");
  engine->prefs().setString("Visit", "");
  logs.clear();
  // Called directly to pass over the timed wait. Each bad name is replaced with one log line, and
  // the two replacements differ, so the match still gets two teams.
  panelComp().Load_Next_Scene();
  EXPECT_EQ(engine->prefs().getString("Local"), "France");
  EXPECT_EQ(engine->prefs().getString("Visit"), "England");
  EXPECT_EQ(logs.size(), 2u);
}

}  // namespace
}  // namespace fb::test
