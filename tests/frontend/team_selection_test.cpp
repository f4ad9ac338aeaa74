// The team-selection screen: the two draws and the collision shift, the slot locks and buying a
// slot with coins, and bad saved values read safely.
#include "support/test_world.h"

#include "frontend/team_selection.h"
#include "platform/ui.h"

namespace fb::test {
namespace {

// Exercises the team-selection screen: it draws a team for the user at load, draws an opponent
// while a scroller spins for two seconds, and sells locked slots for coins. The order of these
// names matters, because a drawn number is an index into them and a collision moves to the next
// one. The screen hands its results on through the preferences: Local and Visit for the teams,
// Teams plus a number for open slots, Total_Coins for the balance. Tests set those keys before or
// after loading, depending on whether the opening code or a later press should see them.
const char* const kNames[] = {"France", "England", "Spain", "Brazil", "Argentina", "Italy", "EEUU", "Germany"};

// Four slots, each with a lock whose first child is its buy button; the screen sits on the root.
std::string screen() {
  std::string locks, slots, crests;
  for (int i = 0; i < 4; ++i) {
    std::string n = std::to_string(i);
    locks += std::string(i ? "," : "") + R"({"name": "Lock)" + n + R"(", "children": [{"name": "Buy", "active": false}]})";
    // The same paths fill both Locked_Team and Teams, so in this scene the two lists name the same
    // four lock objects.
    slots += std::string(i ? "," : "") + R"("Screen/Lock)" + n + "\"";
  }
  return R"({"objects": [{"name": "Screen", "components": [{"type": "Team_Selection",
      "Team_Selection_Panel": "Screen/Main", "Stadium_Selection_Panel": "Screen/Stadiums",
      "Change_Team_Panel": "Screen/Change", "TeamSelection_Next_Button": "Screen/Main/Next",
      "TeamSelection_Change_Button": "Screen/Main/Drawing", "Animated_Scroll_Content": "Screen/Main/Scroller",
      "Opponent_Team_Image": "Screen/Main/Opponent", "Your_Team_Icon": "Screen/Main/You",
      "Opponent_Team_Icons": ["o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7"],
      "Your_Selected_Team_Imgs": ["y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7"],
      "InSufficient_Coins_Panel": "Screen/NoCoins", "Team_Prices": [0, 0, 300, 500],
      "Locked_Team": [)" + slots + R"(], "Teams": [)" + slots + R"(], "coins": "Screen/Coins"}],
    "children": [
      {"name": "Main", "children": [{"name": "Next"}, {"name": "Drawing"}, {"name": "Scroller"},
        {"name": "Opponent", "active": false, "components": [{"type": "UIImage"}]},
        {"name": "You", "components": [{"type": "UIImage"}]}]},
      {"name": "Stadiums"}, {"name": "Change"}, {"name": "NoCoins", "active": false},
      {"name": "Coins", "components": [{"type": "UIText"}]},)" + locks + "]}]}";
}

class TeamSelectionTest : public World {
 protected:
  Team_Selection& ts() { return comp<Team_Selection>("Screen"); }
  // Reads the object's own flag and ignores its parents, so a buy button can count as shown under
  // a hidden lock.
  bool shown(const std::string& path) { return obj(path).activeSelf(); }
  std::string pref(const char* key) { return engine->prefs().getString(key); }
};

TEST_F(TeamSelectionTest, TheUserDrawNeverGivesTheLastTeamAndTheOpponentNeverMatchesIt) {
  bool sawShift = false;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // The seed has to be set before the load, because the user's team is drawn and saved during
    // it, before any frame runs.
    engine->random.setSeed(seed);
    load(screen());
    std::string user = pref("Local");
    // Leaving the last name out of the user's draw keeps the shift in range: a colliding opponent
    // is at most 6, EEUU, and moves to 7, Germany.
    EXPECT_NE(user, "Germany") << seed;
    EXPECT_EQ(comp<UIImage>("Screen/Main/You").sprite, "y" + std::to_string(ts().User_Team_no)) << seed;
    frames(99);  // 1.98 s: the scroller still spins
    EXPECT_TRUE(shown("Screen/Main/Scroller")) << seed;
    frames(2);
    EXPECT_FALSE(shown("Screen/Main/Scroller")) << seed;
    EXPECT_TRUE(shown("Screen/Main/Opponent")) << seed;
    EXPECT_FALSE(shown("Screen/Main/Drawing")) << seed;
    // Opponent_Team_No keeps the number as drawn, and the shift shows up in Visit and the picture.
    // With EEUU for the user and 6 drawn, the number stays 6 while Visit is Germany and the sprite
    // is o7.
    int drawn = ts().Opponent_Team_No;
    bool collided = user == kNames[drawn];
    sawShift = sawShift || collided;
    EXPECT_EQ(pref("Visit"), kNames[collided ? drawn + 1 : drawn]) << seed;
    EXPECT_NE(pref("Visit"), user) << seed;
    EXPECT_EQ(comp<UIImage>("Screen/Main/Opponent").sprite, "o" + std::to_string(collided ? drawn + 1 : drawn));
  }
  // Without this check the loop could pass with no collision among its seeds, leaving the shift
  // untested.
  EXPECT_TRUE(sawShift) << "no seed drew the user's own team; widen the seed range";
}

TEST_F(TeamSelectionTest, ADrawnSpainAgainstTheUsersSpainGivesBrazil) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine->random.setSeed(seed);
    load(screen());
    // Local is replaced after the user's draw and before the scroller stops, so the opponent is
    // compared with Spain. The loop then looks for a seed that draws 2, and fails if none does.
    engine->prefs().setString("Local", "Spain");
    frames(101);
    if (ts().Opponent_Team_No != 2) continue;
    EXPECT_EQ(pref("Visit"), "Brazil");
    return;
  }
  FAIL() << "no seed drew Spain";
}

TEST_F(TeamSelectionTest, ConfirmingAChangedTeamShiftsACollidingOpponentOnce) {
  struct Case {
    int drawn;
    const char* user;
    const char* visit;
    const char* after;
  } cases[] = {
      {2, "Spain", "Spain", "Brazil"},       // the user moved onto the opponent: the next name
      {2, "Brazil", "Brazil", "Brazil"},     // already the shifted team: the shift gives it again
      {2, "France", "Spain", "Spain"},       // no collision, nothing moves
      {6, "Germany", "Germany", "Germany"},  // from EEUU the next is Germany again
  };
  for (const Case& c : cases) {
    load(screen());
    // Set by hand in place of a draw. The shift counts from this number and not from the saved
    // Visit: 2 leads to 3, Brazil, whichever name Visit held.
    ts().Opponent_Team_No = c.drawn;
    engine->prefs().setString("Local", c.user);
    engine->prefs().setString("Visit", c.visit);
    ts().Change_Team_Next_Button_Pressed();
    EXPECT_EQ(pref("Visit"), c.after) << c.user << " vs " << c.visit;
    EXPECT_TRUE(shown("Screen/Main")) << c.user;
    EXPECT_FALSE(shown("Screen/Change")) << c.user;
  }
}

// Slot 1 is opened by the screen, so slot 2 is offered in all three cases. With slot 2 open as
// well, its lock is hidden but its buy button stays switched on beneath, and slot 3 is offered
// next. Slot 3 is the last, so opening it offers nothing further.
TEST_F(TeamSelectionTest, OpeningUnlocksSlotOneAndOffersTheSlotAfterEachOpenOne) {
  struct Case {
    std::vector<int> open;  // "Teams" + n = 1 before the screen opens
    std::vector<bool> locked, buyable;
  } cases[] = {
      {{}, {true, false, true, true}, {false, false, true, false}},  // slot 0's lock is the scene's
      {{2}, {true, false, false, true}, {false, false, true, true}},
      {{3}, {true, false, true, false}, {false, false, true, false}},
  };
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    for (int n : c.open) engine->prefs().setInt("Teams" + std::to_string(n), 1);
    load(screen());
    EXPECT_EQ(engine->prefs().getInt("Teams1"), 1);
    // Slot 0 gets no saved key on opening, unlike slot 1.
    EXPECT_FALSE(engine->prefs().hasKey("Teams0"));
    for (int n = 0; n < 4; ++n) {
      std::string lock = "Screen/Lock" + std::to_string(n);
      EXPECT_EQ(shown(lock), c.locked[n]) << "slot " << n;
      EXPECT_EQ(shown(lock + "/Buy"), c.buyable[n]) << "slot " << n;
    }
  }
}

TEST_F(TeamSelectionTest, ASlotIsBoughtWhenTheBalanceCoversItsPrice) {
  struct Case {
    const char* what;
    int slot;
    // The type picks the setup: an integer or a string is saved as such, and null leaves the key
    // out, as on a new install.
    Json coins;  // null: absent
    bool bought;
    int coinsAfter;
  } cases[] = {
      {"balance above the price", 2, 450, true, 150},
      {"balance equal to the price", 2, 300, true, 0},
      {"balance below the price", 2, 299, false, 299},
      {"a free slot with no coins", 0, nullptr, true, 0},
      {"a negative balance counts as none", 3, -800, false, -800},
      {"a balance that is text counts as none", 2, "lots", false, 0},
  };
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    if (c.coins.is_number_integer()) engine->prefs().setInt("Total_Coins", c.coins.get<int>());
    if (c.coins.is_string()) engine->prefs().setString("Total_Coins", c.coins.get<std::string>());
    // An unrelated key, saved to show that a purchase leaves the other preferences alone.
    engine->prefs().setString("Music", "kept");
    load(screen());
    // Cleared after loading, so the count at the end covers BuyTeam alone.
    logs.clear();
    ts().BuyTeam(c.slot);
    std::string key = "Teams" + std::to_string(c.slot);
    EXPECT_EQ(engine->prefs().getInt(key) == 1, c.bought || c.slot == 1) << c.what;
    EXPECT_EQ(shown("Screen/NoCoins"), !c.bought) << c.what;
    EXPECT_EQ(shown("Screen/Lock" + std::to_string(c.slot)), !c.bought && c.slot > 0) << c.what;
    // Buying a slot offers the one after it, unlike a stadium purchase. Slot 3 has none after it,
    // so there is nothing to look up.
    if (c.slot + 1 < 4) {
      EXPECT_EQ(shown("Screen/Lock" + std::to_string(c.slot + 1) + "/Buy"), c.bought || c.slot + 1 == 2) << c.what;
    }
    if (!c.coins.is_string()) {
      // A refused purchase leaves the saved number as it was: -800 counts as no coins for the
      // price check but is not rewritten to 0.
      EXPECT_EQ(engine->prefs().getInt("Total_Coins"), c.coinsAfter) << c.what;
    }
    EXPECT_EQ(engine->prefs().getString("Music"), "kept") << c.what;
    // A balance that is merely too small is refused without a log line. Text or a negative number
    // gets exactly one.
    bool badBalance = c.coins.is_string() || (c.coins.is_number_integer() && c.coins.get<int>() < 0);
    EXPECT_EQ(logs.size(), badBalance ? 1u : 0u) << c.what;
  }
}

TEST_F(TeamSelectionTest, OutOfRangeSlotsAndUnknownNamesChangeNothingAndSayWhy) {
  load(screen());
  // 1000 coins would cover any of the prices, so the refusals below come from the index and not
  // from the balance.
  engine->prefs().setInt("Total_Coins", 1000);
  std::string user = pref("Local");
  logs.clear();
  // 4 is the first number past the four slots and 8 the first past the eight names, so both upper
  // limits are tested right at the edge.
  ts().BuyTeam(9);
  ts().BuyTeam(-1);
  ts().RewardTeam(4);
  ts().Change_Your_Team_by_Int(8);
  ts().Change_Your_Team_by_String("Atlantis");
  EXPECT_EQ(logs.size(), 5u);
  EXPECT_EQ(engine->prefs().getInt("Total_Coins"), 1000);
  EXPECT_EQ(pref("Local"), user);
  EXPECT_FALSE(engine->prefs().hasKey("Teams9"));
  // A saved user team that is no team at all becomes the first one when the change is confirmed.
  engine->prefs().setString("Local", "Atlantis");
  ts().Change_Team_Next_Button_Pressed();
  EXPECT_EQ(pref("Local"), "France");
}

TEST_F(TeamSelectionTest, TheCoinTextFollowsTheBalanceAndShowsNoneForABadOne) {
  engine->prefs().setInt("Total_Coins", 120);
  load(screen());
  frames(1);
  EXPECT_EQ(comp<UIText>("Screen/Coins").text, "120");
  // Changed while the screen is open: the text follows one frame later without a reload, and a
  // negative balance is shown as 0.
  engine->prefs().setInt("Total_Coins", -5);
  frames(1);
  EXPECT_EQ(comp<UIText>("Screen/Coins").text, "0");
}

TEST_F(TeamSelectionTest, NextGoesToTheStadiumsAsAFriendlyAndBackToTheMainMenu) {
  load(screen());
  ts().TeamSelection_Next_Button_Pressed();
  EXPECT_EQ(pref("KindCompetition"), "Friendly");
  EXPECT_TRUE(shown("Screen/Stadiums"));
  EXPECT_FALSE(shown("Screen/Main"));
  ts().Back_Button_Pressed();
  // No frame runs after the press, so the main menu is still pending here and not yet loaded.
  EXPECT_EQ(engine->pendingScene(), "MainMenu");
}

}  // namespace
}  // namespace fb::test
