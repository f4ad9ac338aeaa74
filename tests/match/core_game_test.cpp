// The match controller's phases on the match scene: goals and their celebration, the restart
// by the conceding keeper, full time with its one-off sequences, and the helpers it offers.
#include "support/test_world.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal.h"
#include "match/goal_keeper.h"
#include "match/player.h"
#include "match/scorer_time_hud.h"
#include "platform/physics_scene.h"
#include "state/saved_keys.h"

namespace fb::test {
namespace {

// Runs the real match scene and steers it to the moment under test instead of playing up to it. A
// goal is made by giving the ball a velocity and calling the mouth's trigger, and full time by
// writing the clock and the scores. Stepped frames of 0.02 s then carry the controller from
// PRE_GOAL through GOAL, PREPARE_TO_KICK_OFF and KICK_OFF back to PLAYING. start() has to come
// first, and a second start() loads the scene anew, so components must be looked up again after
// it. Preferences and recorded analytics belong to the engine and outlive such a reload within a
// test.
class CoreGameTest : public World {
 protected:
  void start(const char* difficulty = nullptr) {
    PrefStore& p = engine->prefs();
    p.setString("Local", "Spain");
    p.setString("Visit", "Italy");
    p.setString("KindCompetition", "Friendly");
    // Null leaves the key as it is, so a test can see what the match does when no difficulty was
    // saved.
    if (difficulty) p.setString("LevelOfDifficulty", difficulty);
    // The message is guarded because a failed load may have logged nothing, and logs[0] on an
    // empty list would be invalid.
    ASSERT_TRUE(engine->loadSceneNow("Football_Match")) << (logs.empty() ? "" : logs[0]);
    frames(1);
  }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Ball& ball() { return comp<Ball>("Ball"); }
  Goal& awayGoal() { return comp<Goal>("AwayGoal/Mouth"); }
  Goal& homeGoal() { return comp<Goal>("HomeGoal/Mouth"); }
  Collider& ballCollider() { return comp<SphereCollider>("Ball"); }
  // A ball entering the goal mouth at this velocity (in world space).
  void enter(Goal& g, Vec3 velocity) {
    // The velocity must be in place before the trigger call, since the goal decides from it
    // whether the ball counts.
    ball().body()->setVelocity(velocity);
    g.onTriggerEnter(ballCollider());
  }
  MemoryAnalytics& analytics() { return static_cast<MemoryAnalytics&>(*engine->services().analytics); }
  // Counts over everything recorded so far, including earlier start() calls in the same test;
  // loops must compare against a count taken beforehand.
  int events(const std::string& name) {
    int n = 0;
    for (const auto& e : analytics().events()) n += e.name == name;
    return n;
  }
  void toMinute(int minute) {
    // The clock holds match seconds, so minute 81 is 4860.
    comp<ScorerTimeHUD>("Canvas/ScoreBar/Clock").timeMatch = static_cast<float>(minute * 60);
  }
};

TEST_F(CoreGameTest, StartReadsTheSavedOptionsAndCollectsBothTeams) {
  start();
  CoreGame& c = core();
  EXPECT_EQ(CoreGame::Instance.get(), &c);
  // Four outfield players a side; the keepers are held in their own fields.
  EXPECT_EQ(c.players.size(), 4u);
  EXPECT_EQ(c.oponents.size(), 4u);
  EXPECT_EQ(c.goalkeeper.get(), &obj("HomeTeam/HomeKeeper"));
  EXPECT_EQ(c.GoalKeeper_Opponent.get(), &obj("AwayTeam/AwayKeeper"));
  // No difficulty was saved, so the match falls back to Medium and writes that back to the
  // preferences.
  EXPECT_EQ(engine->prefs().getString("LevelOfDifficulty"), "Medium");
  EXPECT_EQ(engine->prefs().getString("NeverPlayed"), "Yes");
  EXPECT_EQ(events("Level_Start"), 1);
  EXPECT_EQ(comp<UIText>("Canvas/LevelTime").text, "LEVEL TIME: 90 : 00");
  frames(100);  // 2 s
  EXPECT_EQ(comp<UIText>("Canvas/LevelTime").text, "");
}

TEST_F(CoreGameTest, DifficultyStringsAreMatchedExactly) {
  struct Case {
    const char* saved;
    LevelOfDifficulty expected;
  } cases[] = {{"Easy", LevelOfDifficulty::EASY}, {"Hard", LevelOfDifficulty::HARD},
               {"hard", LevelOfDifficulty::MEDIUM}, {"", LevelOfDifficulty::MEDIUM}};
  for (const Case& c : cases) {
    start(c.saved);
    // The lower-case "hard" is not taken for Hard: a string without an exact match gives MEDIUM.
    EXPECT_EQ(core().difficulty, c.expected) << c.saved;
  }
}

TEST_F(CoreGameTest, AGoalRunsCelebrationThenTheConcedingKeeperRestarts) {
  start();
  enter(awayGoal(), {0, 0, 5});  // the away goal's net lies toward +z
  // Score, state, banner and saved totals change inside the trigger call itself, so they are
  // checked before any frame runs.
  EXPECT_EQ(core().score_local, 1);
  EXPECT_EQ(core().state, InGameState::PRE_GOAL);
  EXPECT_TRUE(obj("Canvas/UserGoal").activeSelf());
  EXPECT_EQ(engine->prefs().getInt("Goals"), 1);
  EXPECT_EQ(engine->services().leaderboard->best("goals_scored"), 1);
  // One frame turns PRE_GOAL into GOAL and hands both teams their moods.
  frames(1);
  EXPECT_EQ(core().state, InGameState::GOAL);
  EXPECT_EQ(comp<Player>("HomeTeam/Striker").state, Player_State::CELEBRATION);
  EXPECT_EQ(comp<Player>("AwayTeam/Striker").state, Player_State::SAD);
  frames(199);  // 3.98 s of celebration
  EXPECT_EQ(core().state, InGameState::GOAL);
  EXPECT_FALSE(obj("Canvas/UserGoal").activeSelf());  // banner gone after 2 s
  // Together with the 199 frames this makes 4.02 s, just past the four-second celebration.
  frames(2);
  EXPECT_EQ(core().state, InGameState::PREPARE_TO_KICK_OFF);
  frames(1);
  EXPECT_EQ(core().state, InGameState::KICK_OFF);
  EXPECT_EQ(ball().owner.get(), &obj("AwayTeam/AwayKeeper"));
  // While the keeper holds it, the ball is kinematic, so physics cannot pull it away.
  EXPECT_TRUE(ball().body()->isKinematic());
  EXPECT_EQ(comp<GoalKeeper>("AwayTeam/AwayKeeper").state, GoalKeeper_State::PASS_HAND);
  // The scorer's flag is spent by the restart; left up, it would name a conceding side again at
  // the next one.
  EXPECT_FALSE(core().scoredbylocal);
  // Moved away during KICK_OFF to show that the step into PLAYING puts players back on their
  // initialPosition.
  obj("HomeTeam/Striker").transform.setPosition({5, 0, 5});
  frames(1);
  EXPECT_EQ(core().state, InGameState::PLAYING);
  Player& striker = comp<Player>("HomeTeam/Striker");
  // Back on its spot; it may already have taken its first step of play.
  EXPECT_LT(glm::length(obj("HomeTeam/Striker").transform.position() - striker.initialPosition), 0.1f);
}

TEST_F(CoreGameTest, GoalRulesTellGoalsFromBallsThatDoNotCount) {
  struct Case {
    const char* what;
    Vec3 velocity;
    const char* owner;
    int homeGoals;
  } cases[] = {
      {"fast inward", {0, 0, 5}, nullptr, 1},
      {"slower than 0.5 inward", {0, 0, 0.4f}, nullptr, 0},
      {"rolling back out", {0, 0, -3}, nullptr, 0},
      {"carried in by a player", {0, 0, 0}, "HomeTeam/Striker", 1},
      {"held by a keeper", {0, 0, 0}, "AwayTeam/AwayKeeper", 0},
  };
  for (const Case& c : cases) {
    // A fresh match for each case, so the score starts at 0 and an owner set earlier is gone.
    start();
    if (c.owner) ball().owner = &obj(c.owner);
    enter(awayGoal(), c.velocity);
    EXPECT_EQ(core().score_local, c.homeGoals) << c.what;
    // A ball that does not count must leave the phase alone as well as the score.
    EXPECT_EQ(core().state, c.homeGoals ? InGameState::PRE_GOAL : InGameState::PLAYING) << c.what;
  }
}

TEST_F(CoreGameTest, AGoalDuringTheCelebrationCountsNothingButReplaysIt) {
  start();
  // The home goal faces the other way, so its inward direction is -z.
  enter(homeGoal(), {0, 0, -5});
  EXPECT_EQ(core().score_visiting, 1);
  EXPECT_TRUE(core().scoredbyvisiting);
  frames(50);  // 1 s into the celebration
  float left = core().timeToKickOff;
  enter(awayGoal(), {0, 0, 5});
  EXPECT_EQ(core().score_local, 0);
  EXPECT_EQ(core().state, InGameState::PRE_GOAL);
  // The away side scored the goal that counted, and the user's saved total ignores both that one
  // and the uncounted ball.
  EXPECT_EQ(engine->prefs().getInt("Goals"), 0);
  frames(2);
  // The previous scorer's flags replay; the count goes on from where it was.
  EXPECT_EQ(comp<Player>("AwayTeam/Striker").state, Player_State::CELEBRATION);
  // A restarted countdown would be above the old value. Two frames take off about 0.04 s, so the
  // remainder must lie less than 0.1 below it.
  EXPECT_LT(core().timeToKickOff, left);
  EXPECT_GT(core().timeToKickOff, left - 0.1f);
}

TEST_F(CoreGameTest, ARestartWithNoScorerGivesNobodyTheBall) {
  start();
  // Enters the restart directly, so neither side's scored flag is up and there is no conceding
  // keeper to give the ball to. Two frames then pass through KICK_OFF to PLAYING.
  core().state = InGameState::PREPARE_TO_KICK_OFF;
  frames(2);
  EXPECT_EQ(core().state, InGameState::PLAYING);
  EXPECT_FALSE(ball().owner);
  EXPECT_FALSE(ball().body()->isKinematic());
}

TEST_F(CoreGameTest, ADivingKeeperKeepsItsStateUntilTheDiveEnds) {
  start();
  GoalKeeper& gk = comp<GoalKeeper>("HomeTeam/HomeKeeper");
  gk.state = GoalKeeper_State::JUMP_LEFT;
  // The clip has to be started along with the state, because the dive lasts as long as the
  // animation. After 30 frames, 0.6 s of its 1.3 s have run; after 70 frames, 1.4 s, it is over.
  gk.animation()->Play("gk_clear_left_up");  // 1.3 s
  enter(homeGoal(), {0, 0, -5});
  frames(30);
  EXPECT_EQ(gk.state, GoalKeeper_State::JUMP_LEFT);
  EXPECT_TRUE(CoreGame::CheckIfGKisFlying(gk));
  frames(40);
  EXPECT_FALSE(CoreGame::CheckIfGKisFlying(gk));
  EXPECT_EQ(gk.state, GoalKeeper_State::RESTING);
}

TEST_F(CoreGameTest, FrozenTimeHoldsTheCelebrationAndTheFrameAfterAGoal) {
  start();
  engine->time.timeScale = 0;
  enter(awayGoal(), {0, 0, 5});
  frames(20);
  // The goal set the start delay to 0 and 0 - 0 is not below 0: nothing moves on.
  EXPECT_EQ(core().state, InGameState::PRE_GOAL);
  engine->time.timeScale = 1;
  // With time running again the delay drops below 0 in the first frame, which lets PRE_GOAL move
  // on to GOAL.
  frames(2);
  EXPECT_EQ(core().state, InGameState::GOAL);
  float left = core().timeToKickOff;
  engine->time.timeScale = 0;
  // Ten seconds' worth of frames, well over the four the celebration takes. The countdown is
  // compared exactly, since a frozen frame subtracts nothing.
  frames(500);
  EXPECT_EQ(core().timeToKickOff, left);
  EXPECT_EQ(core().state, InGameState::GOAL);
}

TEST_F(CoreGameTest, TheClosingSoundStartsOnceAtMinute81) {
  start();
  auto& audio = static_cast<RecordingAudio&>(engine->audio());
  // Recounts the whole log at each call, so the result is a total and a repeated sound would raise
  // it to 2.
  auto closings = [&] {
    int n = 0;
    for (const auto& e : audio.log()) n += e.clip == "closing_whistle";
    return n;
  };
  toMinute(80);
  // The clock runs 18 match seconds per real second, so these 50 frames only reach about 80:18.
  frames(50);
  EXPECT_EQ(closings(), 0);
  toMinute(81);
  frames(50);
  EXPECT_EQ(closings(), 1);
  EXPECT_TRUE(core().playedFinalSound);
}

TEST_F(CoreGameTest, ADrawAtFullTimeFailsOnceWhileTheScoresAreRewrittenEveryFrame) {
  // Both a goalless draw and one with goals must count as a failure.
  for (int goals : {0, 2}) {
    start();
    // Events from the first pass are still recorded in the second, so only the difference belongs
    // to this match.
    int failsBefore = events("LevelFail");
    core().score_local = core().score_visiting = goals;
    toMinute(90);
    // Five frames add under two match seconds, leaving the clock just past 90:00.
    frames(5);
    EXPECT_FALSE(core().end) << "90:xx is not full time";
    toMinute(91);
    frames(10);
    EXPECT_TRUE(core().end);
    EXPECT_TRUE(obj("Canvas/LevelFailed").activeSelf());
    EXPECT_FALSE(obj("Canvas/LevelComplete").activeSelf());
    // The teams stay on the pitch for their end clips; the scene points the fields that the
    // fail sequence hides at the two sides' goal banners.
    EXPECT_TRUE(obj("HomeTeam").activeSelf());
    EXPECT_EQ(core().Player_Team_to_Off.get(), &obj("Canvas/UserGoal"));
    EXPECT_EQ(events("LevelFail") - failsBefore, 1);
    EXPECT_EQ(events("LevelWin"), 0);
    // A value no score here could have: finding the real score one frame later shows it is written
    // again after the end, not just once.
    engine->prefs().setInt("ScoreLocal", 99);
    frames(1);
    EXPECT_EQ(engine->prefs().getInt("ScoreLocal"), goals);
    // Full time is marked by the end flag; the phase itself stays PLAYING.
    EXPECT_EQ(core().state, InGameState::PLAYING);
  }
}

TEST_F(CoreGameTest, AWinShowsTheWinAudioAtOnceAndTheCompletePanelAbout111sLater) {
  start();
  engine->prefs().setInt("Unlocked_Levels_Of_Panel1", 2);
  engine->prefs().setInt("Total_Coins", 700);
  core().score_local = 1;
  toMinute(91);
  frames(1);
  EXPECT_TRUE(obj("Canvas/WinAudio").activeSelf());
  EXPECT_FALSE(obj("Canvas/LevelComplete").activeSelf());
  frames(54);  // 1.10 s
  EXPECT_FALSE(obj("Canvas/LevelComplete").activeSelf());
  // 57 frames since the whistle, 1.14 s, against 1.10 s at the check before.
  frames(2);
  EXPECT_TRUE(obj("Canvas/LevelComplete").activeSelf());
  EXPECT_EQ(core().a, 1);
  EXPECT_EQ(events("LevelWin"), 1);
  EXPECT_EQ(comp<UIText>("Canvas/LevelComplete/Reward").text, "150");
  EXPECT_EQ(comp<UIText>("Canvas/LevelComplete/Coins").text, "700");
  // Four more seconds with the clock still past full time: the win must not be reported again.
  frames(200);
  EXPECT_EQ(events("LevelWin"), 1);
  EXPECT_EQ(events("LevelFail"), 0);
}

TEST_F(CoreGameTest, ATrainingWinStepsTheTrainingProgress) {
  struct Case {
    int before, after;
    bool absent;
  } cases[] = {{0, 1, true}, {3, 4, false}, {4, 4, false}, {5, 6, false}, {6, 6, false}};
  for (const Case& c : cases) {
    // This flag is static rather than part of the scene, so it is set before the match starts.
    RunState::is_Training_Mode = true;
    start();
    // The absent case has to come first: the key stays in the engine's preferences, so later cases
    // would leave a value behind. A missing key counts as 0 and becomes 1, while 4 and 6 are stops
    // that a win does not step past.
    if (!c.absent) engine->prefs().setInt("Unlocked_Levels_Of_Training_Mode", c.before);
    core().Level_Win();
    EXPECT_EQ(engine->prefs().getInt("Unlocked_Levels_Of_Training_Mode"), c.after) << c.before;
    EXPECT_EQ(engine->time.timeScale, 0.0f);
    // The win froze time; without this the next match's first frame would run at scale 0.
    engine->time.timeScale = 1;
  }
}

TEST_F(CoreGameTest, SearchPlayerNearBallSkipsUnselectablePlayersAndFarAway) {
  start();
  CoreGame& c = core();
  GameObject& a = obj("HomeTeam/Defender");
  GameObject& b = obj("HomeTeam/Defender2");
  a.getComponent<Player>()->temporallyUnselectable = false;  // everyone starts unselectable for a moment
  b.getComponent<Player>()->temporallyUnselectable = false;
  obj("Ball").transform.setPosition({0, 0.11f, 0});
  a.transform.setPosition({2, 0, 0});
  b.transform.setPosition({-2, 0, 0});
  EXPECT_EQ(c.SearchPlayerNearBall({&a, &b}), &a);  // a tie goes to the earlier entry
  a.getComponent<Player>()->temporallyUnselectable = true;
  EXPECT_EQ(c.SearchPlayerNearBall({&a, &b}), &b);
  // Out here the player is selectable but too far away, so distance alone can leave the search
  // with nobody.
  b.transform.setPosition({1000, 0, 0});
  EXPECT_EQ(c.SearchPlayerNearBall({&a, &b}), nullptr);
  EXPECT_EQ(c.SearchPlayerNearBall({}), nullptr);
}

TEST_F(CoreGameTest, PutPlayersInCornerAreaMovesOnlyThatRoleInsideTheBox) {
  start();
  CoreGame& c = core();
  // The away side keeps its roster roles (the human side's are all attackers in play).
  Vec3 middler = obj("AwayTeam/Middler").transform.position();
  c.PutPlayersInCornerArea(c.oponents, TypePlayer::DEFENDER);
  for (const char* name : {"AwayTeam/Defender", "AwayTeam/Defender2"}) {
    Vec3 p = obj(name).transform.position();
    // Ranges instead of exact spots: any place within the 2 by 2 box on the ground is accepted.
    EXPECT_GE(p.x, 8.0f);
    EXPECT_LE(p.x, 10.0f);
    EXPECT_GE(p.z, 17.0f);
    EXPECT_LE(p.z, 19.0f);
    EXPECT_EQ(p.y, 0.0f);
  }
  EXPECT_EQ(obj("AwayTeam/Middler").transform.position(), middler);
}

TEST_F(CoreGameTest, TheClockRunsNinetyMinutesInFiveRealOnesOnlyInPlay) {
  start();
  ScorerTimeHUD& clock = comp<ScorerTimeHUD>("Canvas/ScoreBar/Clock");
  obj("HomeTeam").setActive(false);  // no goal may stop the clock
  obj("AwayTeam").setActive(false);
  // start() has already run a frame, so the clock is set back to zero for an exact count.
  clock.timeMatch = 0;
  // 15000 frames are 300 real seconds, and at 18 match seconds each that gives 5400, or 90:00.
  frames(300 * 50);
  EXPECT_EQ(clock.minutes, 90);
  EXPECT_EQ(comp<UIText>("Canvas/ScoreBar/Clock").text, "90:00");
  // 166 frames are 3.32 s or 59.76 match seconds, still 90:59; the next frame brings 60.12 and
  // turns the minute.
  frames(166);  // 10/3 s later the clock reaches 91:00
  EXPECT_EQ(clock.minutes, 90);
  frames(1);
  EXPECT_EQ(clock.minutes, 91);
  start();
  // Looked up again because the second start() replaced the scene that `clock` refers to. 545
  // seconds also show that both parts are padded to two digits.
  comp<ScorerTimeHUD>("Canvas/ScoreBar/Clock").timeMatch = 9 * 60 + 5;
  core().state = InGameState::GOAL;  // the clock stands still outside play
  frames(100);
  EXPECT_EQ(comp<UIText>("Canvas/ScoreBar/Clock").text, "09:05");
}

TEST_F(CoreGameTest, ATimeMatchBelowOneUsesFiveMinutes) {
  // Saved before start(), because the clock takes its length from the preferences as the match
  // begins.
  engine->prefs().setInt("TimeMatch", 0);
  start();
  EXPECT_EQ(comp<ScorerTimeHUD>("Canvas/ScoreBar/Clock").timeMatchOptions, 5);
}

}  // namespace
}  // namespace fb::test
