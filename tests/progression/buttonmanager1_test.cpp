// The result panel's buttons on the real match scene: Next after a career win pays once
// however often it is pressed, the last level pays and keeps the progress at 10, a training
// win steps the ladder, and every way out comes back to normal speed.
#include "progression/buttonmanager1.h"

#include "match/core_game.h"
#include "match/scorer_time_hud.h"
#include "platform/ui.h"
#include "state/saved_keys.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

class ButtonManagerTest : public World {
 protected:
  void SetUp() override { RunState::reset(); }
  void TearDown() override { RunState::reset(); }
  void win(int u, int coins, bool training = false, int t = 1, int task = 1) {
    PrefStore& p = engine->prefs();
    p.setString("Local", "Spain");
    p.setString("Visit", "Italy");
    p.setInt("Total_Coins", coins);
    p.setInt("Unlocked_Levels_Of_Panel1", u);
    p.setInt("Unlocked_Levels_Of_Training_Mode", t);
    RunState::is_Training_Mode = training;
    RunState::Selected_Level_No = task;
    ASSERT_TRUE(engine->loadSceneNow("Football_Match"));
    frames(1);
    if (training) {
      // A training task's own success ends in the controller's win, whatever the clock says.
      comp<CoreGame>("InGame").Level_Win();
    } else {
      comp<CoreGame>("InGame").score_local = 1;
      comp<ScorerTimeHUD>("Canvas/ScoreBar/Clock").timeMatch = 91 * 60;
      frames(75);
    }
    ASSERT_TRUE(obj("Canvas/LevelComplete").activeInHierarchy());
  }
  buttonmanager1& buttons() { return comp<buttonmanager1>("ResultButtons"); }
  int pref(const char* k) { return engine->prefs().getInt(k); }
  // Seconds of 0.02 s frames until a scene is asked for (at most 5 s), and which.
  std::pair<double, std::string> leave() {
    const Scene* before = engine->scene();
    for (int i = 1; i <= 250; ++i) {
      engine->frame(0.02f);
      if (engine->scene() != before) return {i * 0.02, engine->lastRequestedScene()};
    }
    return {-1, ""};
  }
};

TEST_F(ButtonManagerTest, CareerNextPaysTheLevelsRewardOnceAndOpensTheNextLevel) {
  struct Case {
    int u, coins;
    int presses;
    int afterCoins, afterU, trophy;
  } cases[] = {
      {3, 100, 1, 300, 4, 4},
      {3, 100, 3, 300, 4, 4},  // pressed again and again: one credit
      {9, 0, 1, 500, 10, 10},
      {10, 1000, 1, 1600, 10, 11},  // the last level: paid, progress stays, the trophy is due
  };
  for (const Case& c : cases) {
    win(c.u, c.coins);
    EXPECT_EQ(comp<UIText>("Canvas/LevelComplete/Coins").text, std::to_string(c.coins))
        << "the total before the reward";
    for (int i = 0; i < c.presses; ++i) {
      if (!comp<UIButton>("Canvas/LevelComplete/Next").click()) buttons().Next_Button_Pressed();
      frames(1);
    }
    EXPECT_EQ(pref("Total_Coins"), c.afterCoins) << c.u;
    EXPECT_EQ(pref("Unlocked_Levels_Of_Panel1"), c.afterU) << c.u;
    EXPECT_EQ(RunState::Level_no_to_Enable_Trophy, c.trophy) << c.u;
    EXPECT_EQ(comp<UIText>("Canvas/LevelComplete/Coins").text, std::to_string(c.afterCoins));
    EXPECT_EQ(comp<UIText>("Canvas/LevelComplete/Reward").text, "");
    for (const char* b : {"Next", "Restart", "Home"})
      EXPECT_FALSE(comp<UIButton>(std::string("Canvas/LevelComplete/") + b).interactable) << b;
    auto [at, scene] = leave();
    EXPECT_NEAR(at + 0.02 * c.presses, 3.0, 0.03) << c.u;
    EXPECT_EQ(scene, "Career_Mode");
  }
}

TEST_F(ButtonManagerTest, TrainingNextStepsTheLadderAndLeadsToTheNextTaskOrHome) {
  // The controller's win steps the count first (4 stays 4, 5 becomes 6), then Next steps it.
  struct Case {
    int before, task;
    int afterWin, afterNext, nextTask, careerOpen;
    const char* scene;
  } cases[] = {
      {1, 1, 2, 3, 2, 0, "Training_Gameplay"},
      {4, 4, 4, 5, 5, 1, "Training_Gameplay"},  // the count reaches 5: career opens
      {5, 5, 6, 6, 5, 1, "MainMenu"},           // the ladder is full: stay on the task, go home
  };
  for (const Case& c : cases) {
    win(1, 100, true, c.before, c.task);
    EXPECT_EQ(engine->time.timeScale, 0.0f) << "a training win freezes the game";
    EXPECT_EQ(pref("Unlocked_Levels_Of_Training_Mode"), c.afterWin) << c.before;
    comp<UIButton>("Canvas/LevelComplete/Next").click();
    EXPECT_EQ(engine->time.timeScale, 1.0f);
    EXPECT_EQ(pref("Unlocked_Levels_Of_Training_Mode"), c.afterNext) << c.before;
    EXPECT_EQ(RunState::Selected_Level_No, c.nextTask) << c.before;
    EXPECT_EQ(pref("IsTrainingModeCompleted"), c.careerOpen) << c.before;
    EXPECT_EQ(pref("Total_Coins"), 100) << "training pays no coins";
    EXPECT_EQ(leave().second, c.scene) << c.before;
  }
}

TEST_F(ButtonManagerTest, RestartAndHomeLeaveAtNormalSpeedAndTakeNothing) {
  struct Case {
    bool training;
    const char* button;
    double at;
    const char* scene;
  } cases[] = {{false, "Restart", 0.2, "Football_Match"},
               {true, "Restart", 0.2, "Training_Gameplay"},
               {false, "Home", 3.0, "MainMenu"}};
  for (const Case& c : cases) {
    win(3, 100, c.training, 2, 2);
    comp<UIButton>(std::string("Canvas/LevelComplete/") + c.button).click();
    EXPECT_EQ(engine->time.timeScale, 1.0f) << c.button;
    auto [at, scene] = leave();
    EXPECT_NEAR(at, c.at, 0.05) << c.button;
    EXPECT_EQ(scene, c.scene) << c.button;
    EXPECT_EQ(pref("Total_Coins"), 100);
    EXPECT_EQ(pref("Unlocked_Levels_Of_Panel1"), 3);
  }
}

}  // namespace
}  // namespace fb::test
