// The reward dispatch on a small screen: coin rewards, the two unlock chains and their saved
// flags restored at the start, the single unlocks of screens that sit beside this folder
// (reached by name: stand-ins here), and rewarded ads waited out or closed early.
#include "frontend/stadium_selection.h"
#include "frontend/team_selection.h"
#include "platform/ad_card.h"
#include "platform/ui.h"
#include "progression/reward_manager.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// Stand-ins for the team and stadium screens: they note which slot they were asked to open.
class Team_Selection : public Component {
 public:
  int unlocked = -1;
  void RewardTeam(int n) { unlocked = n; }
};
class Stadium_Selection : public Component {
 public:
  int unlocked = -1;
  void Reward(int n) { unlocked = n; }
};

// Registered under the real screens' names for each test, and the real ones put back after it,
// so tests that follow in the same process meet the real screens.
void registerStandIns() {
  registerType<Team_Selection>("Team_Selection")
      .field("unlocked", &Team_Selection::unlocked)
      .op("RewardTeam", &Team_Selection::RewardTeam);
  registerType<Stadium_Selection>("Stadium_Selection")
      .field("unlocked", &Stadium_Selection::unlocked)
      .op("Reward", &Stadium_Selection::Reward);
}

// Chain 1 has steps 1 to 4 (entries 1..4, and a fifth object that must never show), chain 2
// steps 1 to 8; each step k has an object O, a lock L and a button B.
std::string chainObjects(const char* prefix, int steps) {
  std::string s;
  for (int k = 1; k <= steps + 1; ++k) {
    const std::string n = std::to_string(k);
    s += R"({"name": ")" + std::string(prefix) + "O" + n + R"(", "active": false},)";
    s += R"({"name": ")" + std::string(prefix) + "L" + n + R"("},)";
    s += R"({"name": ")" + std::string(prefix) + "B" + n +
         R"(", "components": [{"type": "UIButton", "interactable": false}]},)";
  }
  return s;
}

std::string chainField(const char* field, const char* prefix, const char* kind, int steps) {
  std::string s = std::string("\"") + field + "\": [null";
  for (int k = 1; k <= steps + (kind[0] == 'O' ? 1 : 0); ++k)
    s += std::string(", \"") + prefix + kind + std::to_string(k) + "\"";
  return s + "]";
}

std::string rewardScene(const std::string& extra = "") {
  return R"({"objects": [)" + chainObjects("A", 4) + chainObjects("H", 8) + extra +
         R"({"name": "Double", "components": [{"type": "UIButton"}]},
            {"name": "Warning"},
            {"name": "Canvas", "components": [{"type": "UIRect"}], "children": [
              {"name": "AdCard", "components": [{"type": "UIRect"}, {"type": "AdCard", "card": "Canvas/AdCard/Card"}],
               "children": [{"name": "Card", "active": false, "components": [{"type": "UIRect"}]}]}]},
            {"name": "Rewards", "components": [{"type": "RewardManager", "Rwaard": "Double", "warningpanel1": "Warning", )" +
         chainField("LevelButtons", "A", "O", 4) + ", " + chainField("LevelButtonslock", "A", "L", 4) + ", " +
         chainField("LevelButtonsUnlock", "A", "B", 4) + ", " + chainField("LevelButtonshira", "H", "O", 8) + ", " +
         chainField("LevelButtonslockhira", "H", "L", 8) + ", " + chainField("LevelButtonsUnlockhira", "H", "B", 8) +
         R"(}]}]})";
}

class RewardsTest : public World {
 protected:
  RewardsTest() { registerStandIns(); }
  ~RewardsTest() override {
    registerTeamSelection();
    registerStadiumSelection();
  }
  void start(const std::string& extra = "") {
    load(rewardScene(extra));
    frames(1);
  }
  RewardManager& rewards() { return comp<RewardManager>("Rewards"); }
  void grant(int id) {
    rewards()._ID = id;
    rewards().OnEndRewardedAds();
  }
  int coins() { return engine->prefs().getInt("Total_Coins"); }
  bool shown(const std::string& path) { return obj(path).activeSelf(); }
  bool open(const std::string& path) { return comp<UIButton>(path).interactable; }
  Ads& ads() { return *engine->services().ads; }
};

TEST_F(RewardsTest, CoinRewardsAddFiveHundredOrDoubleOnceAVisit) {
  struct Case {
    int balance;
    std::vector<int> ids;
    int after;
  } cases[] = {
      {0, {1}, 0},          // nothing to double: stays 0, the button still goes inert
      {250, {1, 0}, 1000},  // doubled to 500, then 500 more
      {250, {0, 1}, 1500},
      {-20, {0}, 500},  // a bad saved balance counts as 0
      {2147483000, {1}, 2147483647},
  };
  for (const Case& c : cases) {
    engine->prefs().setInt("Total_Coins", c.balance);
    start();
    for (int id : c.ids) grant(id);
    EXPECT_EQ(coins(), c.after) << c.balance;
    const bool doubled = std::find(c.ids.begin(), c.ids.end(), 1) != c.ids.end();
    EXPECT_EQ(open("Double"), !doubled) << c.balance;
  }
}

TEST_F(RewardsTest, AChainStepOpensItsButtonAndHandsOnToTheNextStep) {
  struct Case {
    int id;
    const char* prefix;
    int step;
    const char* flag;
  } cases[] = {{2, "A", 1, "CASE2_1"}, {4, "A", 2, "CASE_2"}, {5, "A", 3, "CASE1_3"}, {6, "A", 4, "CASE2_4"},
               {7, "H", 1, "CASE3"},   {12, "H", 6, "CASE8"}, {14, "H", 8, "CASE10"}};
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    start();
    const std::string k = std::to_string(c.step), next = std::to_string(c.step + 1);
    const std::string p = c.prefix;
    obj(p + "O" + k).setActive(true);
    grant(c.id);
    EXPECT_FALSE(shown(p + "O" + k)) << c.id;
    EXPECT_FALSE(shown(p + "L" + k)) << c.id;
    EXPECT_TRUE(open(p + "B" + k)) << c.id;
    // The first chain's last step shows nothing after it; every other step shows its successor.
    EXPECT_EQ(shown(p + "O" + next), !(c.id == 6)) << c.id;
    EXPECT_EQ(engine->prefs().getInt(c.flag), 1) << c.id;
  }
}

TEST_F(RewardsTest, SavedFlagsApplyTheirStepsAgainAtTheStartEachOnItsOwn) {
  engine->prefs().setInt("CASE9", 1);
  engine->prefs().setInt("CASE_2", 1);
  start();
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(open("HB" + std::to_string(k)), k == 7) << "second chain, step " << k;
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(open("AB" + std::to_string(k)), k == 2) << "first chain, step " << k;
  EXPECT_FALSE(shown("HL7"));
  EXPECT_TRUE(shown("HL6"));
  EXPECT_TRUE(shown("HO8")) << "the step after the restored one offers itself";
}

TEST_F(RewardsTest, ModeGatesAndSingleUnlocksOfTheScreensBeside) {
  start(R"({"name": "Teams", "components": [{"type": "Team_Selection"}]},)");
  rewards().TeamNumber = 5;
  rewards().stadiumNumber = 2;
  grant(18);
  EXPECT_EQ(comp<Team_Selection>("Teams").unlocked, 5);
  logs.clear();
  grant(17);  // no stadium screen here: nothing, and a line that says so
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("no Stadium_Selection"), std::string::npos) << logs[0];
  grant(3);
  grant(19);
  EXPECT_EQ(engine->prefs().getInt("IsTrainingModeCompleted"), 1);
  EXPECT_EQ(engine->prefs().getInt("IsTrainingModeCompletedd"), 1);
  grant(16);
  EXPECT_FALSE(shown("Warning"));
  EXPECT_EQ(engine->prefs().getInt("warningpanel1"), 1);
  logs.clear();
  const int before = coins();
  for (int bad : {-1, 20, 999}) grant(bad);
  EXPECT_EQ(coins(), before);
  EXPECT_EQ(logs.size(), 3u) << "one line per unknown id";
}

TEST_F(RewardsTest, ARewardedAdWaitedOutGrantsClosedEarlyGrantsNothingAndKeepsTheId) {
  struct Case {
    const char* name;
    float waitSeconds;
    bool closeFirst;
    int coins;
  } cases[] = {
      {"waited out", 5.02f, false, 500}, {"closed at 4 s", 4.0f, true, 0}, {"4.9 s is not enough", 4.9f, false, 0}};
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    start(R"({"name": "Gift", "components": [{"type": "IdSetter", "ID": 0}]},)");
    rewards()._ID = 7;
    comp<IdSetter>("Gift").GetId();
    rewards().ShowRewardedAd();
    frames(1, 0.0f);
    EXPECT_TRUE(shown("Canvas/AdCard/Card")) << c.name;
    frames(static_cast<int>(c.waitSeconds / 0.02f + 0.5f));
    if (c.closeFirst) comp<AdCard>("Canvas/AdCard").Close();
    frames(1, 0.0f);
    EXPECT_EQ(coins(), c.coins) << c.name;
    EXPECT_EQ(rewards()._ID, 0) << c.name;
    EXPECT_EQ(ads().rewardedPending(), !c.closeFirst && c.coins == 0) << c.name;
    if (ads().rewardedPending()) ads().skipPending();
  }
}

}  // namespace
}  // namespace fb::test
