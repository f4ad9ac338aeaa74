// The training scene as a player meets it: the objective with the game held still, the
// controls each task opens (for the on-screen controls, keys and pad alike), who takes part,
// and the three endings (the goal volume, the pass of task 2, the keeper of task 5).
#include <string>
#include <vector>

#include "match/ball.h"
#include "match/core_game.h"
#include "match/pause_script.h"
#include "platform/physics_scene.h"
#include "platform/services.h"
#include "progression/training_mode.h"
#include "state/saved_keys.h"
#include "support/test_world.h"

namespace fb::test {
namespace {

constexpr float kStill = 0.000001f;

class TrainingTest : public World {
 protected:
  void start(int level) {
    RunState::is_Training_Mode = true;
    RunState::Selected_Level_No = level;
    ASSERT_TRUE(engine->loadSceneNow("Training_Gameplay")) << (logs.empty() ? "" : logs.back());
    frames(2);
  }
  void ok() {
    comp<Training_Mode_Controller>("Training").Training_Ok_Button_Pressed();
    frames(1);
  }
  bool shown(const std::string& path) { return obj(path).activeInHierarchy(); }
  Ball& ball() { return comp<Ball>("Ball"); }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  // The ball rolled into a spot at a speed, physics doing the rest.
  void roll(Vec3 from, Vec3 velocity) {
    ball().owner.reset();
    obj("Ball").transform.setPosition(from);
    ball().body()->setVelocity(velocity);
  }
  int events(const std::string& name) {
    int n = 0;
    for (const auto& e : static_cast<MemoryAnalytics&>(*engine->services().analytics).events()) n += e.name == name;
    return n;
  }
};

TEST_F(TrainingTest, EachTaskOpensOnlyItsControlsAfterOk) {
  struct Case {
    int level;
    bool stick, pass, shoot;
    std::vector<std::string> players;  // of the human side, once the task runs
  } cases[] = {
      {1, true, false, false, {"Striker"}}, {2, false, true, false, {"Striker", "Mate"}},
      {3, true, false, false, {"Striker"}}, {4, false, false, true, {"Striker"}},
      {5, true, false, true, {"Striker"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    start(c.level);
    // Behind the objective: the game all but still, no controls, nobody on the pitch.
    EXPECT_FLOAT_EQ(engine->time.timeScale, kStill);
    EXPECT_TRUE(shown("Canvas/Objective"));
    EXPECT_EQ(comp<UIText>("Canvas/Objective/Box/Objective").text,
              comp<Training_Mode_Controller>("Training").Task_Objective_Texts[static_cast<size_t>(c.level)]);
    EXPECT_TRUE(shown("Levels/Task" + std::to_string(c.level)));
    EXPECT_FALSE(shown("HomeTeam"));
    EXPECT_FALSE(shown("Canvas/Controls"));
    EXPECT_TRUE(shown("Canvas/PauseButton"));
    // The players' activation is due 0.001 s of game time after the start: at this speed, long after OK.
    frames(50);
    EXPECT_TRUE(obj("HomeTeam/Mate").activeSelf());

    ok();
    EXPECT_FLOAT_EQ(engine->time.timeScale, 1.0f);
    EXPECT_FALSE(shown("Canvas/Objective"));
    EXPECT_EQ(shown("Canvas/Controls/DualJoysticks"), c.stick);
    EXPECT_EQ(shown("Canvas/Controls/PassButton"), c.pass);
    EXPECT_EQ(shown("Canvas/Controls/ShootButton"), c.shoot);
    std::vector<std::string> playing;
    for (const char* name : {"Striker", "Mate"})
      if (shown(std::string("HomeTeam/") + name)) playing.push_back(name);
    EXPECT_EQ(playing, c.players);

    // Keys and pad are held to the same controls as the screen.
    engine->input.setAxis("Horizontal", 1, InputSource::Keyboard);
    engine->input.setKey("z", true);
    engine->input.setKey("x", true);
    frames(1);
    EXPECT_EQ(ball().fHorizontal != 0, c.stick);
    EXPECT_EQ(ball().bPassButton, c.pass);
    EXPECT_EQ(ball().bShootButton, c.shoot);
    engine->input.setAxis("Horizontal", 0, InputSource::Keyboard);
    engine->input.setKey("z", false);
    engine->input.setKey("x", false);
  }
}

TEST_F(TrainingTest, ALevelOutsideTheLadderPlaysTheNearestTaskWithOneLogLine) {
  struct Case {
    int asked, played;
    size_t logLines;
  } cases[] = {{0, 1, 1}, {-3, 1, 1}, {6, 5, 1}, {99, 5, 1}, {3, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.asked));
    RunState::Selected_Level_No = c.asked;
    logs.clear();
    EXPECT_EQ(Training_Mode_Controller::checkedLevel(), c.played);
    EXPECT_EQ(RunState::Selected_Level_No, c.played);
    EXPECT_EQ(logs.size(), c.logLines);
  }
}

TEST_F(TrainingTest, TheBallInTheGoalVolumeCompletesTheTaskAfterFourTenths) {
  start(1);
  ok();
  roll({0, 0.11f, 19.2f}, {0, 0, 8});
  int interstitials = engine->services().ads->interstitialRequests();
  frames(10);  // in by now, not yet 0.4 s later
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
  frames(25);
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  for (const char* hidden : {"Canvas/Controls", "HomeTeam", "Canvas/TopCoins", "Canvas/TaskBar"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  EXPECT_FLOAT_EQ(engine->time.timeScale, kStill);
  EXPECT_EQ(engine->services().ads->interstitialRequests(), interstitials + 1);
  EXPECT_EQ(RunState::Selected_Level_No, 1);  // Next moves on, not the win
}

TEST_F(TrainingTest, TaskTwoEndsOnTheBallsSecondContactWithAllStars) {
  start(2);
  ok();
  int before = ball().player_collider;
  EXPECT_EQ(before, 1);  // the passer's feet
  frames(100);
  EXPECT_FALSE(shown("Canvas/LevelComplete"));  // holding the ball wins nothing
  engine->input.setKey("z", true);
  frames(1);
  engine->input.setKey("z", false);
  // The pass lands or reaches the team-mate: the second contact, and 1.5 s later the win.
  for (int i = 0; i < 200 && !shown("Canvas/LevelComplete"); ++i) frames(1);
  ASSERT_TRUE(shown("Canvas/LevelComplete"));
  EXPECT_GE(ball().player_collider, 2);
  EXPECT_FLOAT_EQ(engine->time.timeScale, 0.00001f);
  for (const Ref<GameObject>& star : core().Win_Stars) EXPECT_TRUE(star->activeInHierarchy());
  EXPECT_FALSE(shown("Canvas/TopCoins"));
  EXPECT_FALSE(shown("Canvas/Controls"));
}

TEST_F(TrainingTest, TaskFiveIsFailedByABallThatTouchesTheKeeper) {
  PrefStore& p = engine->prefs();
  p.setInt("Unlocked_Levels_Of_Panel1", 3);
  start(5);
  ok();
  Vec3 keeper = obj("AwayTeam/GoalKeeper").transform.position();
  roll(keeper + Vec3(0, 0.6f, -1.5f), {0, 0, 9});
  for (int i = 0; i < 100 && !shown("Canvas/LevelFailed"); ++i) frames(1);
  ASSERT_TRUE(shown("Canvas/LevelFailed"));
  EXPECT_FALSE(shown("Canvas/Controls"));
  EXPECT_FALSE(shown("HomeTeam"));
  EXPECT_FLOAT_EQ(engine->time.timeScale, kStill);
  EXPECT_EQ(events("Level_Failed"), 1);
  const auto& all = static_cast<MemoryAnalytics&>(*engine->services().analytics).events();
  EXPECT_EQ(all.back().param, "Level_No ");
  EXPECT_EQ(all.back().value, 3);  // the career count, as the failure reports it
}

TEST_F(TrainingTest, ABallInTheNetOffTheKeeperSchedulesBothEndings) {
  start(5);
  ok();
  Collision c;
  c.gameObject = &obj("AwayTeam/GoalKeeper");
  ball().onContactStart(c);                                                                      // failure due in 0.5 s
  comp<Training_Mode_Goal>("Levels/Task5/Target").onTriggerEnter(comp<SphereCollider>("Ball"));  // success in 0.4 s
  frames(21);
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  EXPECT_FALSE(shown("Canvas/LevelFailed"));
  // The completion panel holds the game all but still, so the failure comes due a long while later.
  engine->time.timeScale = 1;
  frames(10);
  EXPECT_TRUE(shown("Canvas/LevelFailed"));
}

TEST_F(TrainingTest, TheRowsOfConesLetTheBallThroughOnlyAtTheirGaps) {
  struct Case {
    float x;
    bool through;
  } cases[] = {{0, false}, {-5, true}, {-9, false}, {-3.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.x));
    start(3);
    ok();
    obj("HomeTeam").setActive(false);  // nobody in the way but the cones
    roll({c.x, 0.11f, -4}, {0, 0, 8});
    frames(40);
    EXPECT_EQ(obj("Ball").transform.position().z > -2, c.through);
  }
}

TEST_F(TrainingTest, OnlyTaskFiveFailsOnTheKeeper) {
  // Level 4 has a defender and no keeper; the same touch in a level-1 set-up fails nothing.
  start(1);
  ok();
  Collision c;
  c.gameObject = &obj("AwayTeam/GoalKeeper");
  ball().onContactStart(c);
  frames(40);
  EXPECT_FALSE(shown("Canvas/LevelFailed"));
}

TEST_F(TrainingTest, PausingBehindTheObjectiveResumesToAStillGame) {
  start(4);
  PauseScript& pause = comp<PauseScript>("Canvas/PauseButton");
  pause.pause();
  frames(10);
  pause.pause();  // resume sets normal speed ...
  frames(1);
  EXPECT_FLOAT_EQ(engine->time.timeScale, kStill);  // ... but the objective is still up
  ok();
  EXPECT_FLOAT_EQ(engine->time.timeScale, 1.0f);
}

TEST_F(TrainingTest, AWonMatchInTrainingHidesTheCoinBars) {
  start(3);
  ok();
  core().Level_Win();
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  EXPECT_FALSE(shown("Canvas/TopCoins"));
  EXPECT_FALSE(shown("Canvas/TaskBar"));
  EXPECT_FLOAT_EQ(engine->time.timeScale, 0.0f);
}

}  // namespace
}  // namespace fb::test
