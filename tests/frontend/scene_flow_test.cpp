// The way through the screens: the splash's notice and its waits for the ad, the main menu's
// gates, the home, restart and friendly buttons, the loading counter, and a missing scene.
#include "frontend/loading_new.h"
#include "frontend/main_menu.h"
#include "platform/ui.h"
#include "state/saved_keys.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

// The notice starts hidden and the loading screen shown, so a case that expects the notice needs
// the splash to swap both.
const char* kSplash = R"({"objects": [
  {"name": "Splash", "components": [{"type": "Splash_Screen", "Privacy_Screen": "Privacy", "Loading_screen": "Loading"}]},
  {"name": "Privacy", "active": false}, {"name": "Loading"}]})";

class FlowTest : public World {
 protected:
  // Seconds of 0.02 s frames until `scene` is asked for (at most `limit`), or -1.
  double secondsUntil(const std::string& scene, double limit) {
    // Time counts from this call, not from the scene's start, so a second call measures a new wait
    // from zero.
    for (int i = 1; i <= static_cast<int>(limit / 0.02); ++i) {
      engine->frame(0.02f);
      if (engine->lastRequestedScene() == scene) return i * 0.02;
    }
    return -1;
  }
  void restart(bool network, bool adsLayer) {
    // The old engine goes first; assigning alone would build the new one while the old one is
    // still alive.
    engine.reset();
    EngineConfig cfg;
    cfg.services = std::make_unique<Services>(Services::makeHeadless());
    cfg.services->networkOverride = network;
    // This leaves a null ads pointer, which a test must check before it reads any ad counter.
    if (!adsLayer) cfg.services->ads.reset();
    engine = std::make_unique<Engine>(std::move(cfg));
  }
};

// Each case loads the splash, checks which panel is up, presses OK where the notice is shown, and
// then times the way to the menu. The wait is 8 s offline, 12 s online and 5 s online without an
// ad layer; an ad is loaded only when both network and layer are there.
TEST_F(FlowTest, TheSplashWaitsForOkOnceThenForTheAdAsTheNetworkAndTheAdLayerAllow) {
  struct Case {
    const char* name;
    int setPrivacy;  // -1: absent
    bool network, adsLayer;
    bool noticeShown;
    double menuAt;  // seconds from the scene's start (notice: from OK)
    int appOpenLoads;
  } cases[] = {
      {"fresh install, offline", -1, false, true, true, 8.0, 0},
      {"fresh install, online", -1, true, true, true, 12.0, 1},
      {"accepted, offline", 1, false, true, false, 8.0, 0},
      {"accepted, online", 1, true, true, false, 12.0, 1},
      {"accepted, no ad layer", 1, true, false, false, 5.0, 0},
      {"not accepted", 0, false, true, true, 8.0, 0},
      {"a value other than 1", 2, false, true, true, 8.0, 0},
  };
  for (const Case& c : cases) {
    restart(c.network, c.adsLayer);
    // The -1 rows write nothing, which keeps an absent key apart from a stored 0.
    if (c.setPrivacy >= 0) engine->prefs().setInt("SetPrivacy", c.setPrivacy);
    load(kSplash);
    EXPECT_EQ(obj("Privacy").activeSelf(), c.noticeShown) << c.name;
    EXPECT_EQ(obj("Loading").activeSelf(), !c.noticeShown) << c.name;
    // Showing the notice must not count as accepting it: the key still reads as before, 0 when
    // absent, until OK is pressed.
    EXPECT_EQ(engine->prefs().getInt("SetPrivacy"), c.setPrivacy < 0 ? 0 : c.setPrivacy) << c.name;
    if (c.noticeShown) {
      // 30 s is well past the longest wait of 12 s, so a timer already running behind the notice
      // would be noticed.
      EXPECT_EQ(secondsUntil("MainMenu", 30), -1) << c.name << ": nothing loads until OK";
      callOperation(*obj("Splash").components()[0], "Ok_Button_Pressed", Json());
      EXPECT_EQ(engine->prefs().getInt("SetPrivacy"), 1) << c.name;
    }
    // The tolerance is one 0.02 s frame and a little for rounding.
    EXPECT_NEAR(secondsUntil("MainMenu", 20), c.menuAt, 0.021) << c.name;
    if (engine->services().ads) {
      EXPECT_EQ(engine->services().ads->appOpenLoads(), c.appOpenLoads) << c.name;
      EXPECT_EQ(engine->services().ads->appOpenRequests(), 0) << c.name << ": the local layer has no ad to show";
    }
  }
}

// Both buttons start grey so that turning white shows as a change. Of the two OK buttons only the
// career one starts active, so a quick match press has to flip both.
const char* kFlowMenu = R"({"objects": [
  {"name": "Menu", "components": [{"type": "MainMenu", "Warning_Panel": "Warning", "OK_Quick": "Warning/OkQuick",
     "OK_Career": "Warning/OkCareer", "Career_Mode_Button": "Career", "Quick_Match_Button": "Quick",
     "Quick_Match_Lock": "QuickLock", "Career_Mode_Lock": "CareerLock"}]},
  {"name": "QuickLock"}, {"name": "CareerLock"},
  {"name": "Career", "components": [{"type": "UIRect"}, {"type": "UIImage", "color": [0.5, 0.5, 0.5, 1]}]},
  {"name": "Quick", "components": [{"type": "UIRect"}, {"type": "UIImage", "color": [0.5, 0.5, 0.5, 1]}]},
  {"name": "Warning", "active": false, "children": [{"name": "OkQuick", "active": false}, {"name": "OkCareer"}]}]})";

TEST_F(FlowTest, TheModeButtonsFollowTheirOwnGateKeys) {
  // The rows with one gate open and the other shut would fail if the two keys, which differ by a
  // final d, were swapped.
  struct Case {
    const char* name;
    int career, quick;  // "IsTrainingModeCompleted", "IsTrainingModeCompletedd"
    const char* op;
    const char* scene;  // asked for 0.1 s later; "" for the warning
    bool white;
    bool training;
  } cases[] = {
      {"fresh, quick match", 0, 0, "Quick_Match_Button_Pressed", "", false, false},
      {"fresh, career", 0, 0, "Career_Mode_Button_Pressed", "", false, false},
      {"fresh, training", 0, 0, "Training_Mode_Button_Pressed", "Career_Mode", false, true},
      {"career open, quick match", 1, 0, "Quick_Match_Button_Pressed", "", true, false},
      {"career open, career", 1, 0, "Career_Mode_Button_Pressed", "Career_Mode", true, false},
      {"quick open, quick match", 0, 1, "Quick_Match_Button_Pressed", "SelectTeams", false, false},
      {"quick open, career", 0, 1, "Career_Mode_Button_Pressed", "", false, false},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so the scene asked for and the ad requests of the last press do
    // not count in this one.
    restart(false, true);
    engine->prefs().setInt("IsTrainingModeCompleted", c.career);
    engine->prefs().setInt("IsTrainingModeCompletedd", c.quick);
    load(kFlowMenu);
    // Both buttons take their colour from the career key, while each lock below follows its own
    // key: with career 0 and quick 1 neither button is white, yet the quick lock is gone.
    EXPECT_EQ(comp<UIImage>("Career").color.r == 1.0f, c.white) << c.name;
    EXPECT_EQ(comp<UIImage>("Quick").color.r == 1.0f, c.white) << c.name;
    EXPECT_EQ(obj("QuickLock").activeSelf(), c.quick != 1) << c.name;
    EXPECT_EQ(obj("CareerLock").activeSelf(), c.career != 1) << c.name;
    // Set to the opposite of the expected value, so the press has to write the flag; a press that
    // only warns must clear it too.
    RunState::is_Training_Mode = !c.training;
    callOperation(comp<MainMenu>("Menu"), c.op, Json());
    EXPECT_EQ(RunState::is_Training_Mode, c.training) << c.name;
    bool warns = std::string(c.scene).empty();
    EXPECT_EQ(obj("Warning").activeSelf(), warns) << c.name;
    // Four frames of 0.02 s make 0.08 s; the fifth reaches the 0.1 s delay.
    frames(4);
    EXPECT_EQ(engine->lastRequestedScene(), "") << c.name << ": not before 0.1 s";
    frames(1);
    // For a warning the expected name is empty, so this also checks that the refused press asked
    // for no scene.
    EXPECT_EQ(engine->lastRequestedScene(), c.scene) << c.name;
    // A press that goes through asks for one interstitial, a refused one for none.
    EXPECT_EQ(engine->services().ads->interstitialRequests(), warns ? 0 : 1) << c.name;
  }
}

// No gate key is set, so both presses open the warning. The second comes with the panel still up,
// which checks that the OK buttons swap rather than add up.
TEST_F(FlowTest, TheWarningShowsTheOkOfThePressedModeAndItsHandlersLoadWithoutAGate) {
  load(kFlowMenu);
  MainMenu& m = comp<MainMenu>("Menu");
  m.Quick_Match_Button_Pressed();
  EXPECT_TRUE(obj("Warning/OkQuick").activeSelf());
  EXPECT_FALSE(obj("Warning/OkCareer").activeSelf());
  m.Career_Mode_Button_Pressed();
  EXPECT_FALSE(obj("Warning/OkQuick").activeSelf());
  EXPECT_TRUE(obj("Warning/OkCareer").activeSelf());
  m.Back();
  EXPECT_FALSE(obj("Warning").activeSelf());
  // Unlike Back, which only hides the panel, this goes on to the team selection although the quick
  // match gate is still shut.
  m.Close_Warning();
  frames(5);
  EXPECT_EQ(engine->lastRequestedScene(), "SelectTeams");
}

// The delays are 50 frames or 1 s for home, 10 frames or 0.2 s for restart, and 5 frames or 0.1 s
// for the friendly match. The two restart rows differ only in the training flag, which picks the
// scene.
TEST_F(FlowTest, HomeRestartAndFriendlyLeaveAtNormalSpeedAfterTheirDelays) {
  struct Case {
    const char* component;
    bool training;
    float timeScale;
    int framesBefore;  // 0.02 s frames with nothing asked for
    const char* scene;
  } cases[] = {
      {"HomeButtonHUD", false, 0.0f, 49, "MainMenu"},
      {"RestartHUD", false, 0.0f, 9, "Football_Match"},
      {"RestartHUD", true, 0.0f, 9, "Training_Gameplay"},
      {"FriendlyMatch", false, 1.0f, 4, "SelectTeams"},
  };
  for (const Case& c : cases) {
    restart(false, true);
    load(std::string(R"({"objects": [{"name": "B", "components": [{"type": ")") + c.component + R"("}]}]})");
    RunState::is_Training_Mode = c.training;
    // The HUD cases start with game time stopped, and the click itself must set the scale back to
    // 1, before any frame runs.
    engine->time.timeScale = c.timeScale;
    callOperation(*obj("B").components()[0], "OnClick", Json());
    EXPECT_EQ(engine->time.timeScale, 1.0f) << c.component;
    frames(c.framesBefore);
    EXPECT_EQ(engine->lastRequestedScene(), "") << c.component;
    frames(1);
    EXPECT_EQ(engine->lastRequestedScene(), c.scene) << c.component;
  }
  // This reads the store of the last case's engine, so the FriendlyMatch row has to stay last.
  EXPECT_EQ(engine->prefs().getString("KindCompetition"), "Friendly");
}

// The counter gains one step for each 0.1 s, at most one in a frame: 250 frames of 0.02 s are 5 s
// and give 50, while 4 frames of 0.25 s give 4, not 10. 1000 frames of 0.02 s would make 200
// steps, but it stops at 100.
TEST_F(FlowTest, TheLoadingCounterClimbsToOneHundredPercentAndStops) {
  struct Case {
    float frame;
    int frames;
    int count;
  } cases[] = {{0.02f, 4, 0},      {0.02f, 5, 1},  {0.02f, 250, 50}, {0.1f, 100, 100},
               {0.02f, 1000, 100}, {0.01f, 10, 1}, {0.05f, 3, 1},    {0.25f, 4, 4}};  // a long frame is still one step
  for (const Case& c : cases) {
    load(R"({"objects": [{"name": "L", "components": [{"type": "UIRect"}, {"type": "UIText"},
             {"type": "loadingnew", "text": "L"}]}]})");
    frames(c.frames, c.frame);
    EXPECT_EQ(comp<loadingnew>("L").count, c.count) << c.frame << " x " << c.frames;
    // Until the first step the label stays empty; it does not show 0%.
    EXPECT_EQ(comp<UIText>("L").text, c.count ? std::to_string(c.count) + "%" : "") << c.frame << " x " << c.frames;
  }
}

TEST_F(FlowTest, AMissingSceneGivesOneLogLineAndTheMainMenuWithTheSavedValuesKept) {
  engine->prefs().setInt("Total_Coins", 120);
  engine->prefs().setString("Local", "Brazil");
  load(R"({"objects": [{"name": "B", "components": [{"type": "FriendlyMatch"}]}]})");
  // Drops whatever loading the first scene logged, so the count below covers the failed request
  // alone.
  logs.clear();
  engine->requestScene("NoSuchScene");
  frames(1);
  // One frame is enough for the fallback, and the scene must be in place before its name is read.
  ASSERT_NE(engine->scene(), nullptr);
  EXPECT_EQ(engine->scene()->name(), "MainMenu");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("NoSuchScene"), std::string::npos);
  // The coins and the team were saved before the failure and must outlast the change to the main
  // menu.
  EXPECT_EQ(engine->prefs().getInt("Total_Coins"), 120);
  EXPECT_EQ(engine->prefs().getString("Local"), "Brazil");
}

}  // namespace
}  // namespace fb::test
