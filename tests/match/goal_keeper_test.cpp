// The goalkeepers: guarding and rushing out, catches at three heights, the dives their sensor
// starts, the hand throw to a team-mate, the late step and what bumping into bodies does.
#include "support/test_world.h"

#include <algorithm>
#include <cmath>

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal.h"
#include "match/goal_keeper.h"
#include "match/goal_keeper_jumper.h"
#include "match/player.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"

namespace fb::test {
namespace {

// Home keeper at (0, 0, -19) facing +z in front of its goal at z = -20; the away keeper at
// z = +19 turned round. Outfield players stand still (their own logic is switched off) so
// only the keepers act.
const char* kScene = R"({"objects": [
  {"name": "InGame", "components": [{"type": "CoreGame"}, {"type": "AudioSource"}]},
  {"name": "Pitch", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 60]}]},
  {"name": "HomeGoal", "position": [0, 0, -20], "children": [
    {"name": "Mouth", "position": [0, 1, -0.5], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 1]},
      {"type": "Goal", "goalKeeper": "Home", "ingame": "InGame"}]}]},
  {"name": "AwayGoal", "position": [0, 0, 20], "rotation": [0, 180, 0], "children": [
    {"name": "Mouth", "position": [0, 1, -0.5], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 1]},
      {"type": "Goal", "goalKeeper": "Away", "ingame": "InGame"}]}]},
  {"name": "Ball", "tag": "Ball", "position": [0, 0.11, 0], "components": [
    {"type": "Rigidbody", "mass": 4, "drag": 0.1}, {"type": "SphereCollider", "radius": 0.11},
    {"type": "Ball", "coreGame": "InGame"}]},
  {"name": "Centre", "position": [0, 0, 0]},
  {"prefab": "GoalKeeper", "name": "Home", "tag": "GoalKeeper", "position": [0, 0, -19],
   "set": {"": {"GoalKeeper": {"centro_campo": "Centre"}}}},
  {"prefab": "GoalKeeper", "name": "Away", "tag": "GoalKeeper_Opponent", "position": [0, 0, 19],
   "rotation": [0, 180, 0], "set": {"": {"GoalKeeper": {"centro_campo": "Centre"}}}},
  {"prefab": "Player", "name": "H1", "tag": "PlayerTeam1", "position": [-6, 0, -6]},
  {"prefab": "Player", "name": "H2", "tag": "PlayerTeam1", "position": [6, 0, -10]},
  {"prefab": "Player", "name": "H3", "tag": "PlayerTeam1", "position": [-1.5, 0, -17.5]},
  {"prefab": "Player", "name": "A1", "tag": "OponentTeam", "position": [5, 0, 8], "rotation": [0, 180, 0]},
  {"prefab": "Player", "name": "A2", "tag": "OponentTeam", "position": [-5, 0, 12], "rotation": [0, 180, 0]}
]})";

// The outfield players that SetUp switches off. A player added to the scene must be added here
// too, or its own logic will run during the keeper tests.
const char* kPlayers[] = {"H1", "H2", "H3", "A1", "A2"};

// Compares angles round the circle. The difference is folded below 360 and the shorter way round
// is taken: 359.995 against 0 gives 0.005 and passes, and 270 against -90 differs by a full turn,
// which folds to 0.
bool sameAngle(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d) < 1e-2f;
}

class GoalKeeperTest : public World {
 protected:
  // Tests with several cases call this again between them, so it must undo what a case leaves
  // behind. The time scale and the audio log belong to the engine and not to the scene, hence the
  // explicit resets. Take component references after the call, as the cases do, because the scene
  // is loaded anew.
  void SetUp() override {
    engine->time.timeScale = 1;
    static_cast<RecordingAudio&>(engine->audio()).clearLog();
    load(kScene);
    // Switched off, the players still exist for the keepers: they are found by tag, can own the
    // ball, and can be put into a waiting state by a throw.
    for (const char* p : kPlayers) comp<Player>(p).setEnabled(false);
    // The keepers look up their bones, teams, ball and goal when they start, so one frame must
    // pass before a test reads them.
    frames(1);
  }
  GoalKeeper& home() { return comp<GoalKeeper>("Home"); }
  GoalKeeper& away() { return comp<GoalKeeper>("Away"); }
  Ball& ball() { return comp<Ball>("Ball"); }
  Rigidbody& ballBody() { return *ball().body(); }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Animation& anim(GoalKeeper& gk) { return *gk.animation(); }
  // A still ball at a point; kinematic so physics leaves it there.
  void park(Vec3 at) {
    ballBody().setKinematic(true);
    obj("Ball").transform.setPosition(at);
  }
  // Describes a touch by the ball without contact points. Where the ball is comes from its
  // transform, so a test parks it first; the relative speed matters to the tests of the impact
  // sound.
  Collision ballContact(float relativeSpeed = 0) {
    Collision c;
    c.collider = &comp<SphereCollider>("Ball");
    c.rigidbody = &ballBody();
    c.gameObject = &obj("Ball");
    c.relativeVelocity = {0, 0, relativeSpeed};
    return c;
  }
  int played(const std::string& clip) {
    int n = 0;
    for (const auto& e : static_cast<RecordingAudio&>(engine->audio()).log()) n += e.clip == clip;
    return n;
  }
  // The sensor ignores an entry when its draw comes out 0; skip those draws so the next entry counts.
  void nextDrawCounts() {
    // The probe is a copy of the generator, so drawing from it leaves the real one alone. With 0,
    // 0, 3 coming up, the real generator is advanced twice and stands just before the 3. The range
    // must stay the same as the sensor's own draw, or the prediction no longer holds.
    for (Random probe = engine->random; probe.range(0, 5) == 0; probe = engine->random) engine->random.range(0, 5);
  }
  void shoot(Vec3 from, Vec3 velocity) {
    // A kinematic body is not driven by its velocity, so the ball is made free before the velocity
    // is set. The draw is arranged last, directly before the sensor is entered, so that no other
    // use of the generator can come between them.
    ballBody().setKinematic(false);
    obj("Ball").transform.setPosition(from);
    ballBody().setVelocity(velocity);
    nextDrawCounts();
    comp<GoalKeeperJumper>("Home/Jumper").onTriggerEnter(comp<SphereCollider>("Ball"));
  }
  // Runs until the keeper leaves `s`, at most `limit` frames; returns the frames run.
  int runWhile(GoalKeeper& gk, GoalKeeper_State s, int limit = 500) {
    int n = 0;
    while (gk.state == s && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(GoalKeeperTest, StartFindsBonesCapsuleTeamsAndTheSceneObjects) {
  GoalKeeper& gk = home();
  ASSERT_NE(gk.hand_bone, nullptr);
  ASSERT_NE(gk.headTransform, nullptr);
  EXPECT_EQ(gk.hand_bone->gameObject().name, "Bip001 R Hand");
  EXPECT_EQ(gk.headTransform->gameObject().name, "Bip001 Head");
  EXPECT_FLOAT_EQ(gk.radiusCapsule, 0.4f);
  EXPECT_EQ(gk.altura, 0.0f);
  EXPECT_EQ(gk.initial_Position, Vec3(0, 0, -19));
  EXPECT_EQ(gk.state, GoalKeeper_State::RESTING);
  // The lists go by team tag: three players tagged PlayerTeam1 and two tagged OponentTeam. They
  // are not turned round for the away keeper, whose own side is therefore in its oponents list.
  EXPECT_EQ(gk.players.size(), 3u);
  EXPECT_EQ(gk.oponents.size(), 2u);
  EXPECT_EQ(gk.Ball.get(), &ball());
  EXPECT_EQ(gk.coreGame.get(), &core());
  EXPECT_EQ(gk.goal.get(), &comp<Goal>("HomeGoal/Mouth"));
  ASSERT_TRUE(gk.smoke);
  EXPECT_FALSE(gk.smoke->isPlaying());
  EXPECT_EQ(comp<GoalKeeperJumper>("Home/Jumper").goalKeeper.get(), &gk);
  // The event must be there once per clip. A second copy would play the ground sound twice in one
  // dive.
  for (const char* clip : {"gk_clear_left_up", "gk_clear_left_down", "gk_clear_right_up", "gk_clear_right_down"}) {
    auto events = anim(gk)[clip]->events();
    ASSERT_EQ(events.size(), 1u) << clip;
    EXPECT_FLOAT_EQ(events[0].time(), 0.6f);
    EXPECT_EQ(events[0].handler(), "_eventHitGround");
  }
}

TEST_F(GoalKeeperTest, SearchHierarchyForBoneIsDepthFirstFromTheStartItself) {
  Transform& root = obj("Home").transform;
  // The start counts as a candidate, so asking for its own name returns it. A name not in the
  // hierarchy and a null start both give null.
  EXPECT_EQ(GoalKeeper::SearchHierarchyForBone(&root, "Home"), &root);
  EXPECT_EQ(GoalKeeper::SearchHierarchyForBone(&root, "Bip001 Head"), &obj("Home/Bip001/Bip001 Head").transform);
  EXPECT_EQ(GoalKeeper::SearchHierarchyForBone(&root, "Bip001 L Hand"), nullptr);
  EXPECT_EQ(GoalKeeper::SearchHierarchyForBone(nullptr, "Home"), nullptr);
}

TEST_F(GoalKeeperTest, ARestingKeeperRushesOnlyAtAFreeOrEnemyBallCloserThanFive) {
  // The distance limit is strict: 5.0 rests, 4.99 rushes. At 4.99 the owner decides: a free ball
  // or one held by an opposing player is rushed at, while one held by a team-mate or by the other
  // keeper is left alone.
  struct Case {
    const char* keeper;
    float distance;
    const char* owner;
    GoalKeeper_State expected;
  } cases[] = {
      {"Home", 5.0f, nullptr, GoalKeeper_State::RESTING},
      {"Home", 4.99f, nullptr, GoalKeeper_State::STOLE_BALL},
      {"Home", 4.99f, "H1", GoalKeeper_State::RESTING},
      {"Home", 4.99f, "A1", GoalKeeper_State::STOLE_BALL},
      {"Home", 4.99f, "Away", GoalKeeper_State::RESTING},
      {"Away", 4.99f, "H1", GoalKeeper_State::STOLE_BALL},
      {"Away", 4.99f, "A1", GoalKeeper_State::RESTING},
  };
  for (const Case& c : cases) {
    SetUp();
    GoalKeeper& gk = comp<GoalKeeper>(c.keeper);
    // Measured along the keeper's own forward axis, so the same table serves both ends: 4.99 puts
    // the ball at z = -14.01 for the home keeper and at z = 14.01 for the away one.
    Vec3 at = gk.transform().position() + gk.transform().forward() * c.distance;
    park(at);
    // The holder stands so that carrying the ball leaves it where it is.
    if (c.owner) {
      GameObject& o = obj(c.owner);
      // A carried ball sits 0.8 ahead of its holder, so the holder is set back by that much.
      o.transform.setPosition(at - o.transform.forward() * 0.8f);
      ball().owner = &o;
    }
    frames(1);
    EXPECT_EQ(gk.state, c.expected) << c.keeper << " " << c.distance << " " << (c.owner ? c.owner : "-");
    // The frame that decides to rush still plays the rest clip; running begins with later frames.
    EXPECT_TRUE(anim(gk).IsPlaying(c.expected == GoalKeeper_State::RESTING ? "gk_guard_rest" : "rest"));
  }
}

TEST_F(GoalKeeperTest, ARestingKeeperFacesTheBallAtItsOwnHeight) {
  // From the keeper at (0, 0, -19) the ball lies at (5, 1.5, 5). Dropping the height leaves (5, 0,
  // 5), whose unit vector has x and z of about 0.7071.
  park({5, 1.5f, -14});
  frames(1);
  Vec3 f = home().transform().forward();
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
}

TEST_F(GoalKeeperTest, ARushingKeeperRunsAtTheBallFasterAsItAcceleratesAndRaisesSmoke) {
  // The offset is 2 across and about 4 ahead, roughly 4.5 in all and inside the rush distance. The
  // first frame changes the state and the second is the first one spent rushing.
  park({2, 0.11f, -15});
  frames(1);
  ASSERT_EQ(home().state, GoalKeeper_State::STOLE_BALL);
  frames(1);
  EXPECT_TRUE(home().smoke->isPlaying());
  // Measured to the point on the ground beneath the ball, so its height does not enter the
  // distance.
  float before = distance(home().transform().position(), {2, 0, -15});
  frames(25);
  EXPECT_LT(distance(home().transform().position(), {2, 0, -15}), before - 0.5f);
  EXPECT_GT(home().currentAcceleration, 0.5f);
  EXPECT_TRUE(anim(home()).IsPlaying("running"));
  // The clip speeds up with the keeper: its rate is the current acceleration plus 0.7, so the legs
  // still move when the run begins.
  EXPECT_NEAR(anim(home())["running"]->speed(), home().currentAcceleration + 0.7f, 0.1f);
}

TEST_F(GoalKeeperTest, ARushingKeeperAimsAheadOfARunningDribbler) {
  // The standing dribbler is the control case: with an acceleration of 0 the aim stays straight
  // ahead, so the turn seen at 1 comes from the lead and not from the placing.
  for (float running : {0.0f, 1.0f}) {
    SetUp();
    park({0, 0.11f, -15});
    GameObject& dribbler = obj("A1");
    dribbler.transform.setEulerAngles({0, 90, 0});  // running across the keeper, to its right
    // The dribbler faces +x and stands at x = -0.8, which keeps the carried ball at x = 0,
    // directly ahead of the keeper.
    dribbler.transform.setPosition(Vec3(0, 0, -15) - dribbler.transform.forward() * 0.8f);
    // The Player component is disabled, so the value set here is still there when the keeper reads
    // it.
    comp<Player>("A1").currentAcceleration = running;
    ball().owner = &dribbler;
    home().state = GoalKeeper_State::STOLE_BALL;
    frames(1);
    float turned = home().transform().forward().x;
    if (running > 0) {
      EXPECT_GT(turned, 0.02f);
    } else {
      EXPECT_LT(std::fabs(turned), 0.01f);  // only the ball's height leans the aim
    }
  }
}

TEST_F(GoalKeeperTest, RushSpeedGrowsWithDifficulty) {
  float covered[3];
  for (LevelOfDifficulty d : {LevelOfDifficulty::EASY, LevelOfDifficulty::MEDIUM, LevelOfDifficulty::HARD}) {
    SetUp();
    core().difficulty = d;
    park({0, 0.11f, -15});
    // State and acceleration are set directly so that the one measured frame is a rush from the
    // same start at each level.
    home().state = GoalKeeper_State::STOLE_BALL;
    home().currentAcceleration = 1;
    frames(1);
    // The keeper starts at z = -19, so adding 19 gives the distance run. The index relies on the
    // three levels having the values 0, 1 and 2.
    covered[static_cast<int>(d)] = home().transform().position().z + 19;
  }
  EXPECT_LT(covered[0], covered[1]);
  EXPECT_LT(covered[1], covered[2]);
  // Medium speed is 3 units a second. One frame first takes 0.02 off the acceleration of 1, so the
  // step is 3 * 0.02 * 0.98 = 0.0588.
  EXPECT_NEAR(covered[1], 3 * 0.02f * (1 - 0.02f), 1e-3f);
}

TEST_F(GoalKeeperTest, AKeeperSentHomeWalksBackAndRestsWithinHalfAUnit) {
  // The ball is far up the pitch, so that the keeper, once resting, has no reason to rush out
  // again.
  park({0, 0.11f, 5});
  GoalKeeper& gk = home();
  obj("Home").transform.setPosition({3, 0, -14});
  gk.state = GoalKeeper_State::GO_ORIGIN_GOALKEEPER;
  // Walking home must release a ball that was still held as kinematic, and the check after the
  // next frame needs it to start that way.
  ballBody().setKinematic(true);
  frames(1);
  EXPECT_FALSE(ballBody().isKinematic());
  EXPECT_TRUE(anim(gk).IsPlaying("walk"));
  int n = runWhile(gk, GoalKeeper_State::GO_ORIGIN_GOALKEEPER);
  EXPECT_LT(n, 300);
  EXPECT_EQ(gk.state, GoalKeeper_State::RESTING);
  // Resting starts within half a unit of home, not exactly on it; 0.6 leaves a little room around
  // that limit.
  EXPECT_LT(distance(gk.transform().position(), gk.initial_Position), 0.6f);
}

TEST_F(GoalKeeperTest, TheBallsHeightOnTheKeeperChoosesTheCatch) {
  // The heights fall into bands: 0.2 is a low catch, 0.345 and 1.0 are middle catches, and 1.6 is
  // a high one. At 1.3, between middle and high, there is no catch and the keeper goes on rushing.
  struct Case {
    float height;
    GoalKeeper_State expected;
    const char* clip;
  } cases[] = {
      {0.2f, GoalKeeper_State::GET_BALL_DOWN, "gk_save_down"},
      {0.345f, GoalKeeper_State::GET_BALL, "gk_save"},
      {1.0f, GoalKeeper_State::GET_BALL, "gk_save"},
      {1.3f, GoalKeeper_State::STOLE_BALL, "rest"},
      {1.6f, GoalKeeper_State::GET_BALL_UP, "gk_save_up"},
  };
  for (const Case& c : cases) {
    SetUp();
    GoalKeeper& gk = home();
    gk.state = GoalKeeper_State::STOLE_BALL;
    // Gives the case without a catch a known clip to be found still playing.
    anim(gk).Play("rest");
    park({0, c.height, -18.5f});
    int kicksBefore = played("kick");
    gk.onContactStay(ballContact());
    EXPECT_EQ(gk.state, c.expected) << c.height;
    EXPECT_TRUE(anim(gk).IsPlaying(c.clip)) << c.height;
    // The touch sounds once and is recorded as the last touch in each of these cases, also at 1.3
    // where the ball stays without an owner.
    EXPECT_EQ(played("kick") - kicksBefore, 1) << c.height;
    EXPECT_EQ(ball().owner.get(), c.expected == GoalKeeper_State::STOLE_BALL ? nullptr : &obj("Home")) << c.height;
    EXPECT_EQ(core().lastTouched.get(), &obj("Home"));
  }
}

TEST_F(GoalKeeperTest, NoCatchWhileHoldingThrowingOrOutOfPlay) {
  // The first three rows are keepers busy with a ball while play is on; the last two are resting
  // keepers while play is stopped. The ball is at a height that would otherwise be a middle catch.
  struct Case {
    GoalKeeper_State state;
    InGameState phase;
  } cases[] = {
      {GoalKeeper_State::GET_BALL, InGameState::PLAYING},
      {GoalKeeper_State::UP_WITH_BALL, InGameState::PLAYING},
      {GoalKeeper_State::PASS_HAND, InGameState::PLAYING},
      {GoalKeeper_State::RESTING, InGameState::GOAL},
      {GoalKeeper_State::RESTING, InGameState::KICK_OFF},
  };
  for (const Case& c : cases) {
    SetUp();
    home().state = c.state;
    core().state = c.phase;
    park({0, 1.0f, -18.5f});
    home().onContactStay(ballContact());
    EXPECT_EQ(home().state, c.state);
    EXPECT_FALSE(ball().owner);
    EXPECT_EQ(played("kick"), 0);
    // In play the touch is recorded even though no catch follows. Out of play the record stays
    // empty.
    EXPECT_EQ(core().lastTouched.get(), c.phase == InGameState::PLAYING ? &obj("Home") : nullptr);
  }
}

TEST_F(GoalKeeperTest, AMiddleCatchHoldsTheBallThenThrowsItOnceToTheNearestMateAhead) {
  GoalKeeper& gk = home();
  park({0, 1.0f, -18.5f});
  // Parking made the ball kinematic. It is freed here so that the later check proves the keeper's
  // hold made it kinematic again.
  ballBody().setKinematic(false);
  gk.onContactStay(ballContact());
  frames(1);
  ASSERT_EQ(gk.state, GoalKeeper_State::GET_BALL);
  EXPECT_TRUE(ballBody().isKinematic());
  // In a middle catch the ball hangs 0.3 in front of the hand along the keeper's forward axis, not
  // along the hand's own.
  Vec3 held = gk.hand_bone->position() + gk.transform().forward() * 0.3f;
  EXPECT_LT(distance(obj("Ball").transform.position(), held), 1e-4f);
  runWhile(gk, GoalKeeper_State::GET_BALL);
  ASSERT_EQ(gk.state, GoalKeeper_State::PASS_HAND);
  // By the time the throw starts, timeToSacar lies between 1 and 2; after a low catch the range is
  // 2 to 3.
  EXPECT_GE(gk.timeToSacar, 1.0f);
  EXPECT_LE(gk.timeToSacar, 2.0f);
  EXPECT_TRUE(anim(gk).IsPlaying("gk_throw_up"));

  // Held in the hand until 65 % of the throw, then released in one push.
  while (anim(gk)["gk_throw_up"]->normalizedTime() <= 0.65f) {
    EXPECT_TRUE(ballBody().isKinematic());
    EXPECT_EQ(ball().owner.get(), &obj("Home"));
    frames(1);
  }
  frames(1);  // the keeper sees the clip past 65 % on the next frame
  // H2 is the nearest to the ball; H3 stands within 2 units ahead of the keeper.
  EXPECT_FALSE(ballBody().isKinematic());
  // From the ball, H2 is about 10 units away and H1 about 14. H3 is nearer than both but stands
  // 1.5 ahead of the keeper, which is too close to throw to.
  EXPECT_EQ(comp<Player>("H2").state, Player_State::WAITING_FOR_PASS);
  EXPECT_NE(comp<Player>("H1").state, Player_State::WAITING_FOR_PASS);
  EXPECT_NE(comp<Player>("H3").state, Player_State::WAITING_FOR_PASS);
  // The push becomes velocity in the physics step, so one more frame passes before it is read.
  frames(1);
  Vec3 v = ballBody().velocity();
  Vec3 toReceiver = obj("H2").transform.position() - obj("Ball").transform.position();
  // The direction is compared on the ground plane, leaving the height of the throw free. A dot
  // product above 0.99 means within about 8 degrees of the receiver.
  EXPECT_GT(glm::dot(glm::normalize(Vec3(v.x, 0, v.z)), glm::normalize(Vec3(toReceiver.x, 0, toReceiver.z))), 0.99f);
  float speed = glm::length(Vec3(v.x, 0, v.z));
  frames(5);
  v = ballBody().velocity();
  // Drag can just slow the ball, so a rise in speed over these frames would reveal a second push.
  EXPECT_LE(glm::length(Vec3(v.x, 0, v.z)), speed);  // pushed once, never again
  runWhile(gk, GoalKeeper_State::PASS_HAND);
  EXPECT_EQ(gk.state, GoalKeeper_State::GO_ORIGIN_GOALKEEPER);
  EXPECT_FALSE(ball().owner);
}

TEST_F(GoalKeeperTest, ALowCatchRaisesTheBallAndHoldsItForTimeToSacarBeforeTheThrow) {
  GoalKeeper& gk = home();
  park({0, 0.2f, -18.5f});
  ballBody().setKinematic(false);
  gk.onContactStay(ballContact());
  ASSERT_EQ(gk.state, GoalKeeper_State::GET_BALL_DOWN);
  frames(10);
  EXPECT_FALSE(ballBody().isKinematic());  // a low catch keeps the ball a physics body
  // Although physics still moves it, the ball is kept nearly still while the keeper has it down.
  EXPECT_LT(glm::length(ballBody().velocity()), 0.5f);
  runWhile(gk, GoalKeeper_State::GET_BALL_DOWN);
  ASSERT_EQ(gk.state, GoalKeeper_State::UP_WITH_BALL);
  EXPECT_TRUE(anim(gk).IsPlaying("gk_raise_ball"));
  frames(1);
  // Once the keeper is up, the ball follows the hand bone itself, with no offset ahead.
  EXPECT_LT(distance(obj("Ball").transform.position(), gk.hand_bone->position()), 0.05f);
  EXPECT_EQ(ball().owner.get(), &obj("Home"));
  int raise = 0;
  // The hold is timed from the end of the raising clip, so that clip is run out before the count
  // begins.
  while (anim(gk).IsPlaying("gk_raise_ball")) {
    frames(1);
    ++raise;
  }
  int hold = runWhile(gk, GoalKeeper_State::UP_WITH_BALL);
  // About 50 frames of 0.02 s; the tolerance allows one frame either way.
  EXPECT_NEAR(hold * 0.02f, 1.0f, 0.03f);  // the first hold is the default timeToSacar
  EXPECT_EQ(gk.state, GoalKeeper_State::PASS_HAND);
  EXPECT_GE(gk.timeToSacar, 2.0f);
  EXPECT_LE(gk.timeToSacar, 3.0f);
  // Facing the centre of the pitch while holding.
  EXPECT_GT(gk.transform().forward().z, 0.99f);
}

TEST_F(GoalKeeperTest, AThrowPassesOverUnselectableAndCloseMatesAndFallsBackToTheFirst) {
  GoalKeeper& gk = home();
  park({0, 1.3f, -18.5f});
  // H3 is passed over for closeness throughout, so the choice is between H1 and H2. With H2 barred
  // the next nearest, H1, is taken. With both barred, H1 is taken as the first in the list
  // although it is barred itself. In the last row H2 is 1.9 ahead of the keeper, inside the 2
  // units.
  struct Case {
    const char* unselectable[2];
    Vec3 h2;
    const char* receiver;
  } cases[] = {
      {{nullptr, nullptr}, {6, 0, -10}, "H2"},
      {{"H2", nullptr}, {6, 0, -10}, "H1"},
      {{"H1", "H2"}, {6, 0, -10}, "H1"},       // nobody qualifies: the first of the list
      {{nullptr, nullptr}, {0, 0, -17.1f}, "H1"},  // H2 is within 2 units ahead
  };
  for (const Case& c : cases) {
    // The scene is not reloaded between these cases, so marks and waiting states left by the
    // previous throw are cleared by hand.
    for (const char* p : {"H1", "H2", "H3"}) {
      comp<Player>(p).temporallyUnselectable = false;
      comp<Player>(p).state = Player_State::MOVE_AUTOMATIC;
    }
    for (const char* u : c.unselectable)
      if (u) comp<Player>(u).temporallyUnselectable = true;
    obj("H2").transform.setPosition(c.h2);
    // The call does two things: it returns the receiver's position as the target and puts that
    // player into the waiting state.
    Vec3 r = gk.SetPlayerToPassWithHand();
    EXPECT_EQ(r, obj(c.receiver).transform.position()) << c.receiver;
    EXPECT_EQ(comp<Player>(c.receiver).state, Player_State::WAITING_FOR_PASS) << c.receiver;
  }
  // The away keeper throws to its own side.
  EXPECT_EQ(away().SearchPlayerNearBall(away().oponents), &obj("A1"));
  // An empty list gives null, which the choice of a receiver has to cope with.
  EXPECT_EQ(away().SearchPlayerNearBall({}), nullptr);
}

TEST_F(GoalKeeperTest, AThrowWithNobodyToReceiveItGoesOutAhead) {
  GoalKeeper& gk = home();
  gk.players.clear();
  Vec3 r = gk.SetPlayerToPassWithHand();
  // With the list empty, the target is a point 10 units straight ahead: -19 + 10 = -9.
  EXPECT_NEAR(r.z, -9.0f, 1e-4f);
}

TEST_F(GoalKeeperTest, AThrowReleasesEvenWhenOneFrameJumpsPastTheReleasePoint) {
  GoalKeeper& gk = home();
  park({0, 1.3f, -18.5f});
  ball().owner = &obj("Home");
  anim(gk).Play("gk_throw_up");
  gk.state = GoalKeeper_State::PASS_HAND;
  // One frame of 2 s carries the clip past the release point without a frame in between. The
  // keeper must act on having passed the point, not on meeting it.
  frames(1, 2.0f);
  frames(1);
  EXPECT_EQ(gk.state, GoalKeeper_State::GO_ORIGIN_GOALKEEPER);
  EXPECT_FALSE(ballBody().isKinematic());
  // The waiting receiver is the proof that the throw ran. A free ball alone would not be, since
  // walking home also frees it.
  EXPECT_EQ(comp<Player>("H2").state, Player_State::WAITING_FOR_PASS);
}

// One shot at the home keeper and the answer expected. A null clip means that no dive should
// start, in which case the clip and the facing are not checked.
struct DiveCase {
  const char* what;
  Vec3 from;
  Vec3 velocity;
  GoalKeeper_State expected;
  const char* clip;
  float distanceToJump;  // negative: left as it was
};

TEST_F(GoalKeeperTest, TheSensorDivesTowardWhereTheBallWillPass) {
  // Height separates the low clips from the high ones: 0.5 is low and 1.5 is high. A shot straight
  // at the body or one at speed 6 still has its distance worked out but starts no dive. A ball
  // going away or already behind the keeper is dropped before that, which the untouched -1 shows.
  const DiveCase cases[] = {
      {"low left", {-2, 0.5f, -13}, {0, 0, -10}, GoalKeeper_State::JUMP_LEFT_RASO, "gk_clear_left_down", 3},
      {"high left", {-2, 1.5f, -13}, {0, 0, -10}, GoalKeeper_State::JUMP_LEFT, "gk_clear_left_up", 3},
      {"low right", {2, 0.5f, -13}, {0, 0, -10}, GoalKeeper_State::JUMP_RIGHT_RASO, "gk_clear_right_down", 3},
      {"high right", {2, 1.5f, -13}, {0, 0, -10}, GoalKeeper_State::JUMP_RIGHT, "gk_clear_right_up", 3},
      {"at the body", {0, 0, -14}, {0, 0, -10}, GoalKeeper_State::RESTING, nullptr, 2},
      {"1.5 off", {1.5f, 0, -14}, {0, 0, -10}, GoalKeeper_State::JUMP_RIGHT_RASO, "gk_clear_right_down", 3},
      {"slow", {-2, 0.5f, -13}, {0, 0, -6}, GoalKeeper_State::RESTING, nullptr, 3},
      {"going away", {-2, 0.5f, -13}, {0, 0, 10}, GoalKeeper_State::RESTING, nullptr, -1},
      {"behind", {-2, 0.5f, -19.5f}, {0, 0, -10}, GoalKeeper_State::RESTING, nullptr, -1},
  };
  for (const DiveCase& c : cases) {
    SetUp();
    GoalKeeper& gk = home();
    // A value that the expected distances cannot take, so a row can tell a sensor that gave up
    // early from one that measured and then declined.
    gk.distanceToJump = -1;
    // Ten degrees aside, so that the check for facing straight ahead passes only if the dive
    // turned the keeper.
    obj("Home").transform.setEulerAngles({0, 10, 0});  // was facing a little aside
    shoot(c.from, c.velocity);
    EXPECT_EQ(gk.state, c.expected) << c.what;
    EXPECT_NEAR(gk.distanceToJump, c.distanceToJump, 1e-4f) << c.what;
    if (c.clip) {
      EXPECT_TRUE(anim(gk).IsPlaying(c.clip)) << c.what;
      EXPECT_NEAR(gk.transform().forward().z, 1.0f, 1e-5f) << c.what;  // squared up to the goal
    }
  }
}

TEST_F(GoalKeeperTest, NoDiveWhileFlyingGoingHomeOrWhenSomeoneHoldsTheBall) {
  for (int i = 0; i < 3; ++i) {
    SetUp();
    GoalKeeper& gk = home();
    // The dive clip alone is enough to block a new dive: the state is still RESTING in this case.
    if (i == 0) anim(gk).Play("gk_clear_right_up");
    if (i == 1) gk.state = GoalKeeper_State::GO_ORIGIN_GOALKEEPER;
    if (i == 2) ball().owner = &obj("A1");
    GoalKeeper_State before = gk.state;
    // The same shot starts a low left dive in the table of dives, so what holds it back here is
    // the condition set above.
    shoot({-2, 0.5f, -13}, {0, 0, -10});
    EXPECT_EQ(gk.state, before) << i;
    EXPECT_FALSE(anim(gk).IsPlaying("gk_clear_left_down")) << i;
  }
}

TEST_F(GoalKeeperTest, ADrawOfZeroLetsTheBallThroughUntouched) {
  GoalKeeper& gk = home();
  gk.distanceToJump = -1;
  ballBody().setKinematic(false);
  obj("Ball").transform.setPosition({-2, 0.5f, -13});
  ballBody().setVelocity({0, 0, -10});
  // The opposite of nextDrawCounts: the real generator is advanced until its next draw is 0. This
  // is why the ball is set up by hand, as shoot would skip such a draw.
  for (Random probe = engine->random; probe.range(0, 5) != 0; probe = engine->random) engine->random.range(0, 5);
  comp<GoalKeeperJumper>("Home/Jumper").onTriggerEnter(comp<SphereCollider>("Ball"));
  EXPECT_EQ(gk.state, GoalKeeper_State::RESTING);
  // The distance is untouched too, so the draw is tested before the sensor measures anything.
  EXPECT_EQ(gk.distanceToJump, -1);
}

TEST_F(GoalKeeperTest, DiveSpeedIsCappedByDifficulty) {
  EXPECT_EQ(GoalKeeperJumper::diveSpeedLimit(LevelOfDifficulty::EASY), 1.0f);
  EXPECT_EQ(GoalKeeperJumper::diveSpeedLimit(LevelOfDifficulty::MEDIUM), 3.0f);
  EXPECT_EQ(GoalKeeperJumper::diveSpeedLimit(LevelOfDifficulty::HARD), 5.0f);
  // This shot gives a distance of 3 at the scene's starting difficulty; on EASY it is cut to 1.
  core().difficulty = LevelOfDifficulty::EASY;
  shoot({-2, 0.5f, -13}, {0, 0, -10});
  EXPECT_EQ(home().distanceToJump, 1.0f);
}

TEST_F(GoalKeeperTest, AMissedDiveSlidesLiesDownHitsTheGroundAndRushesOn) {
  GoalKeeper& gk = home();
  engine->time.timeScale = 0.5f;  // a slowed shot
  shoot({-2, 0.5f, -13}, {0, 0, -10});
  ASSERT_EQ(gk.state, GoalKeeper_State::JUMP_LEFT_RASO);
  // The sensor has already chosen the dive, so moving the ball now does not change it. Far away
  // and still, the ball cannot touch the keeper and turn the miss into a save.
  park({12, 0.11f, 10});  // the ball goes wide
  frames(1);
  CapsuleCollider& capsule = comp<CapsuleCollider>("Home");
  // Direction 0 lays the capsule along its x axis and 1 stands it up again. In a low dive its
  // centre drops to the keeper's origin, while a high dive lifts it.
  EXPECT_EQ(capsule.direction, 0);
  EXPECT_EQ(capsule.center, Vec3(0));
  while (anim(gk)["gk_clear_left_down"]->normalizedTime() < 0.45f) frames(1);
  // The slide runs at 3 units a second for the first 45 % of the 1.3 s clip: 0.585 s, so about
  // 1.755 units to the left.
  EXPECT_NEAR(gk.transform().position().x, -3.0f * 0.45f * 1.3f, 0.1f);
  EXPECT_EQ(engine->time.timeScale, 0.5f);
  frames(1);
  // The slowed time lasts as long as the slide. The frame after the 45 % mark puts the scale back
  // to 1.
  EXPECT_EQ(engine->time.timeScale, 1.0f);
  float slid = gk.transform().position().x;
  frames(5);
  // Past the mark the rest of the clip plays on the spot, so the position must be exactly equal.
  EXPECT_EQ(gk.transform().position().x, slid);
  // The slide ends at 0.585 s and the clip's ground event sits at 0.6 s, so these few frames are
  // enough to pass it.
  EXPECT_EQ(played("keeper_ground"), 1);
  runWhile(gk, GoalKeeper_State::JUMP_LEFT_RASO);
  // With nothing caught the dive ends in a rush, and the capsule and the despeje flag must be back
  // to their standing values for the next contact.
  EXPECT_EQ(gk.state, GoalKeeper_State::STOLE_BALL);
  EXPECT_TRUE(anim(gk).IsPlaying("rest"));
  EXPECT_EQ(capsule.direction, 1);
  EXPECT_FALSE(gk.despeje);
}

TEST_F(GoalKeeperTest, ABallTouchingADivingKeeperIsHeldAndThrownAfterTheDive) {
  GoalKeeper& gk = home();
  shoot({2, 1.5f, -13}, {0, 0, -10});
  ASSERT_EQ(gk.state, GoalKeeper_State::JUMP_RIGHT);
  frames(3);
  EXPECT_EQ(comp<CapsuleCollider>("Home").center, Vec3(0, 0.91f, 0));  // a high dive flies
  gk.onContactStay(ballContact());
  // In a dive a contact just sets this flag. The next frame reads it and attaches the ball, so
  // ownership is checked after that frame.
  EXPECT_TRUE(gk.despeje);
  EXPECT_EQ(gk.state, GoalKeeper_State::JUMP_RIGHT);  // no catch clip in mid-air
  frames(1);
  EXPECT_EQ(ball().owner.get(), &obj("Home"));
  EXPECT_TRUE(ballBody().isKinematic());
  // In a dive the ball sits 0.2 along the hand's own forward axis, since the body's axis says
  // little about where a stretched arm points.
  Vec3 held = gk.hand_bone->position() + gk.hand_bone->forward() * 0.2f;
  EXPECT_LT(distance(obj("Ball").transform.position(), held), 0.05f);
  runWhile(gk, GoalKeeper_State::JUMP_RIGHT);
  // The throw follows the dive directly, with no holding state between them.
  EXPECT_EQ(gk.state, GoalKeeper_State::PASS_HAND);
  EXPECT_TRUE(anim(gk).IsPlaying("gk_throw_up"));
  EXPECT_FALSE(gk.despeje);
}

TEST_F(GoalKeeperTest, APausedGameStaysPausedThroughTheEndOfADive) {
  shoot({-2, 0.5f, -13}, {0, 0, -10});
  park({12, 0.11f, 10});
  // 40 frames are 0.8 s and the slide lasts 0.585 s, so the dive has already set the time scale
  // back to 1. Doing that again on later frames would end the pause set below.
  frames(40);  // past the slide
  engine->time.timeScale = 0;
  frames(5);
  EXPECT_EQ(engine->time.timeScale, 0.0f);
}

TEST_F(GoalKeeperTest, BumpingIntoAPlayerStopsTheKeeperAndPushesItClearOnlyIfMoving) {
  // The moving keeper is pushed out and the standing one stays put, though both lose their speed.
  for (float speed : {0.6f, 0.0f}) {
    SetUp();
    GoalKeeper& gk = home();
    park({12, 0.11f, 10});
    gk.currentAcceleration = speed;
    Collision c;
    c.gameObject = &obj("H3");
    c.collider = &comp<CapsuleCollider>("H3");
    c.contactCount = 1;
    // The contact lies 0.3 from the keeper's axis, 0.1 inside its 0.4 radius. The normal leans
    // upward slightly so that the height check can catch a push that uses its y part.
    c.contacts[0] = {{0.3f, 1.0f, -19}, {-1, 0.2f, 0}};
    gk.onContactStart(c);
    EXPECT_EQ(gk.currentAcceleration, 0.0f);
    // The push is the depth plus a small gap: 0.4 - 0.3 + 0.05 = 0.15, along the normal toward -x.
    EXPECT_NEAR(gk.transform().position().x, speed > 0 ? -(0.4f - 0.3f + 0.05f) : 0.0f, 1e-5f);
    EXPECT_EQ(gk.transform().position().y, 0.0f);
  }
}

TEST_F(GoalKeeperTest, AHardBallOnTheKeeperSoundsUnlessHeldOrRushing) {
  // The limit is strict, so a speed of 2 is silent. A kinematic ball counts as held. Rushing and
  // throwing are silent even at 3, while a dive sounds like a resting keeper.
  struct Case {
    GoalKeeper_State state;
    bool kinematic;
    float speed;
    int kicks;
  } cases[] = {
      {GoalKeeper_State::RESTING, false, 3, 1},  {GoalKeeper_State::RESTING, false, 2, 0},
      {GoalKeeper_State::RESTING, true, 3, 0},   {GoalKeeper_State::STOLE_BALL, false, 3, 0},
      {GoalKeeper_State::PASS_HAND, false, 3, 0}, {GoalKeeper_State::JUMP_LEFT, false, 3, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    // The handler is called without a frame in between, so it sees exactly the state and the
    // kinematic flag set here.
    home().state = c.state;
    ballBody().setKinematic(c.kinematic);
    home().onContactStart(ballContact(c.speed));
    EXPECT_EQ(played("kick"), c.kicks) << static_cast<int>(c.state) << " " << c.speed;
  }
}

TEST_F(GoalKeeperTest, TheLateStepTurnsTheHeadToTheBallAndKeepsTheBodyUprightAtItsHeight) {
  GoalKeeper& gk = home();
  park({3, 0.11f, -10});
  gk.state = GoalKeeper_State::SAQUE_PUERTA;  // stands still
  // Lifted and tilted on purpose. The late step must remove the pitch, the roll and the height but
  // keep the yaw of 10.
  obj("Home").transform.setPosition({0, 0.4f, -19});
  obj("Home").transform.setEulerAngles({20, 10, 15});
  frames(1);
  Vec3 e = gk.transform().eulerAngles();
  EXPECT_TRUE(sameAngle(e.x, 0));
  EXPECT_TRUE(sameAngle(e.z, 0));
  EXPECT_TRUE(sameAngle(e.y, 10));
  EXPECT_EQ(gk.transform().position().y, 0.0f);
  frames(1);  // the head is turned before the body is set upright, so look once it is
  Transform& head = *gk.headTransform;
  EXPECT_TRUE(sameAngle(head.eulerAngles().z, -90));
  // The head looks at a point 1 unit above the ball's centre: 0.11 + 1 = 1.11.
  Vec3 want = glm::normalize(Vec3(3, 1.11f, -10) - head.position());
  EXPECT_GT(glm::dot(head.forward(), want), 0.999f);
  // A ball behind the keeper leaves the head as it was.
  Quat before = head.rotation();
  park({3, 0.11f, -19.8f});
  frames(1);
  // The absolute value is taken because a quaternion and its negative are the same rotation.
  EXPECT_GT(std::fabs(glm::dot(head.rotation(), before)), 0.9999f);
}

// Below no parent or an identity one the late step reads the keeper's local pose as its world
// pose; below a moved, turned one it reads the world pose. Either way the keeper ends as the
// plain rewrite leaves a twin under the same parent, to the bit, also after the parent has
// moved away from the identity or back to it.
TEST_F(GoalKeeperTest, TheLateStepAgreesWithThePlainRewriteUnderAnyParent) {
  GoalKeeper& gk = home();
  Transform& self = gk.transform();
  GameObject& outer = engine->scene()->createObject("Outer");
  GameObject& group = engine->scene()->createObject("Group");
  GameObject& twin = engine->scene()->createObject("Twin");
  park({3, 0.11f, -10});
  gk.state = GoalKeeper_State::SAQUE_PUERTA;  // the frame step leaves the pose alone
  struct Case {
    const char* what;
    bool underGroup;
    Vec3 groupAt, groupTurn;
    bool groupUnderOuter = false;
  } cases[] = {
      {"top", false, {0, 0, 0}, {0, 0, 0}},
      {"identity group", true, {0, 0, 0}, {0, 0, 0}},
      {"moved group", true, {1, 0.5f, -2}, {0, 0, 0}},
      {"turned group", true, {1, 0.5f, -2}, {5, 40, -3}},
      {"group back at the identity", true, {0, 0, 0}, {0, 0, 0}},
      {"group under another", true, {0, 0, 0}, {0, 0, 0}, true},
  };
  // The order of the cases matters. The same group goes from the identity to a moved and turned
  // pose and back, so an answer remembered about the parent would show up as a wrong pose.
  for (const Case& c : cases) {
    group.transform.setParent(c.groupUnderOuter ? &outer.transform : nullptr, false);
    group.transform.setPosition(c.groupAt);
    group.transform.setEulerAngles(c.groupTurn);
    self.setParent(c.underGroup ? &group.transform : nullptr, false);
    self.setLocalPosition({0.3f, 0.4f, -19});
    self.setLocalEulerAngles({20, 10, 15});
    twin.transform.setParent(c.underGroup ? &group.transform : nullptr, false);
    // The twin copies the keeper's pose before the frame runs, so both rewrites start from the
    // same bits.
    twin.transform.setLocalPosition(self.localPosition());
    twin.transform.setLocalRotation(self.localRotation());
    frames(1);
    Transform& t = twin.transform;
    Vec3 at = t.position();
    // Writing a world position under a turned parent goes through its inverse and may round the
    // last bit. The write is therefore skipped when the height is already right, and the expected
    // value has to skip it under the same condition.
    if (!sameBits(at.y, gk.altura)) t.setPosition({at.x, gk.altura, at.z});
    t.setEulerAngles({0, GoalKeeper::uprightYaw(t.rotation()), 0});
    EXPECT_TRUE(sameBits(self.localPosition(), t.localPosition())) << c.what;
    EXPECT_TRUE(sameBits(self.localRotation(), t.localRotation())) << c.what;
  }
}

// A rushing or homing keeper writes its turn and its step at once where the world pose is the
// local one: it must end where the plain turn and then the plain step leave it, to the bit.
TEST_F(GoalKeeperTest, TheRushingKeepersOneWriteAgreesWithThePlainTurnAndStepUnderAnyParent) {
  GoalKeeper& gk = home();
  Transform& self = gk.transform();
  GameObject& group = engine->scene()->createObject("Group");
  park({3, 0.11f, -10});
  struct Case {
    const char* what;
    GoalKeeper_State state;
    bool underGroup;
    Vec3 groupAt, groupTurn;
    // The keeper's local rotation before the turn, which gives the cases different angles to the
    // target, including one turned away and one tilted.
    Vec3 turn;
    float scale = 1;
  } cases[] = {
      {"rushing at the top", GoalKeeper_State::STOLE_BALL, false, {0, 0, 0}, {0, 0, 0}, {0, 10, 0}},
      {"rushing, ball behind", GoalKeeper_State::STOLE_BALL, false, {0, 0, 0}, {0, 0, 0}, {0, 200, 0}},
      {"rushing, tilted", GoalKeeper_State::STOLE_BALL, false, {0, 0, 0}, {0, 0, 0}, {20, -35, 15}},
      {"rushing under an identity group", GoalKeeper_State::STOLE_BALL, true, {0, 0, 0}, {0, 0, 0}, {0, 10, 0}},
      {"rushing under a turned group", GoalKeeper_State::STOLE_BALL, true, {1, 0.5f, -2}, {5, 40, -3}, {0, 10, 0}},
      {"homing at the top", GoalKeeper_State::GO_ORIGIN_GOALKEEPER, false, {0, 0, 0}, {0, 0, 0}, {0, 120, 0}},
      {"homing under a moved group", GoalKeeper_State::GO_ORIGIN_GOALKEEPER, true, {1, 0.5f, -2}, {0, 0, 0}, {0, -60, 0}},
      {"rushing, scaled", GoalKeeper_State::STOLE_BALL, false, {0, 0, 0}, {0, 0, 0}, {0, 30, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    group.transform.setPosition(c.groupAt);
    group.transform.setEulerAngles(c.groupTurn);
    self.setParent(c.underGroup ? &group.transform : nullptr, false);
    self.setLocalScale(Vec3(c.scale));
    const Vec3 at{0.3f, 0, -17};
    const Quat turn = quatFromEuler(c.turn);
    const float acceleration = 0.6f;
    const float speed = c.state == GoalKeeper_State::STOLE_BALL ? 3.0f : GoalKeeper::kReturnSpeed;
    const Vec3 target = c.state == GoalKeeper_State::STOLE_BALL ? obj("Ball").transform.position() : gk.initial_Position;

    // The plain way: the turn, then the step along the new forward axis.
    self.setLocalPosition(at);
    self.setLocalRotation(turn);
    // The keeper's own frame takes the frame time off the acceleration before using it. The plain
    // way must do so by hand: at 0.02 s, 0.6 becomes 0.58.
    gk.currentAcceleration = std::clamp(acceleration - currentDeltaTime(), 0.0f, 1.0f);
    gk.TurnControlPlayer(target);
    // The forward axis is read after the turn. Stepping first would move the keeper along its old
    // heading and give another end position.
    self.setPosition(self.position() + self.forward() * (speed * currentDeltaTime() * gk.currentAcceleration));
    const Vec3 plainAt = self.localPosition();
    const Quat plainTurn = self.localRotation();

    // The plain way has moved this same keeper, so pose and acceleration are put back first. The
    // acceleration is the full 0.6 because onFrame makes its own deduction.
    self.setLocalPosition(at);
    self.setLocalRotation(turn);
    gk.currentAcceleration = acceleration;
    gk.state = c.state;
    // Called directly instead of running a frame, so that the late step and physics cannot alter
    // the pose before it is compared.
    gk.onFrame();
    EXPECT_TRUE(sameBits(self.localPosition(), plainAt)) << c.what;
    EXPECT_TRUE(sameBits(self.localRotation(), plainTurn)) << c.what;
  }
}

// Where the world pose is the local one the late step builds the upright turn itself: it must
// leave the keeper as setEulerAngles does, to the bit, at the yaws whose half-angle sine or
// cosine is zero (left to setEulerAngles) and around them.
TEST_F(GoalKeeperTest, TheOwnUprightTurnIsSetEulerAnglesToTheBit) {
  GoalKeeper& gk = home();
  Transform& self = gk.transform();
  Transform& twin = engine->scene()->createObject("UprightTwin").transform;
  gk.state = GoalKeeper_State::SAQUE_PUERTA;  // the frame step leaves the pose alone
  // At 180 the half angle is 90 and its cosine is zero; at 360 the half angle is 180 and its sine
  // is zero. Values just beside these check the switch between the two paths, and the negative
  // zero checks that the sign of a zero survives.
  const Vec3 turns[] = {{0, 0, 0},    {0, -0.0f, 0}, {0, 180, 0},   {0, 360, 0},      {0, 540, 0},
                        {0, 1e-3f, 0}, {0, 359.999f, 0}, {0, 90, 0}, {3, 270, -2}, {0, 179.99f, 0.5f},
                        // A turn read as no angle at all, and one far round but finite.
                        {0, NAN, 0},  {0, INFINITY, 0}, {0, 1e30f, 0}};
  for (Vec3 turn : turns) {
    self.setParent(nullptr, false);
    self.setLocalEulerAngles(turn);
    // Copied before the frame, because afterwards the keeper already stands upright and its
    // starting turn is lost.
    twin.setLocalRotation(self.localRotation());
    frames(1);
    twin.setEulerAngles({0, GoalKeeper::uprightYaw(twin.rotation()), 0});
    // Bits are compared and not values, since NaN is unequal to itself and 0 equals -0.
    EXPECT_TRUE(sameBits(self.localRotation(), twin.localRotation())) << turn.x << " " << turn.y << " " << turn.z;
  }
}

// The same over a sweep of yaws, each upright and with small tilts: the late step's own turn
// (its normalising written out) must be setEulerAngles's to the bit.
TEST_F(GoalKeeperTest, TheOwnUprightTurnMatchesSetEulerAnglesOverASweep) {
  GoalKeeper& gk = home();
  Transform& self = gk.transform();
  Transform& twin = engine->scene()->createObject("SweepTwin").transform;
  gk.state = GoalKeeper_State::SAQUE_PUERTA;  // the frame step leaves the pose alone
  self.setParent(nullptr, false);
  const Vec2 tilts[] = {{0, 0}, {0.01f, 0}, {0, -0.3f}, {1.5f, 2}};
  for (Vec2 tilt : tilts)
    for (float yaw = -400; yaw < 400; yaw += 3.7f) {
      self.setLocalEulerAngles({tilt.x, yaw, tilt.y});
      twin.setLocalRotation(self.localRotation());
      frames(1);
      twin.setEulerAngles({0, GoalKeeper::uprightYaw(twin.rotation()), 0});
      EXPECT_TRUE(sameBits(self.localRotation(), twin.localRotation())) << yaw << " " << tilt.x << " " << tilt.y;
    }
}

// The late step stands the keeper up at the yaw of its euler angles, read without the pitch
// and roll it discards: the same bits, also near the straight up and down where the yaw is
// read from another pair of the matrix.
TEST(GoalKeeperPose, TheUprightYawIsTheEulerYawToTheBit) {
  const Quat cases[] = {Quat(1, 0, 0, 0),           angleAxis(37, kUp),
                        angleAxis(180, kUp),         angleAxis(-0.01f, kUp),
                        lookRotation({-3, 0, -4}),   quatFromEuler({20, 10, 15}),
                        quatFromEuler({-89.5f, 250, 30}), quatFromEuler({89.99f, 40, -60}),
                        quatFromEuler({90, 123, 0}), glm::normalize(Quat(0.3f, -0.2f, 0.9f, 0.1f))};
  // The comparison has no tolerance, so a shortcut that differs by one rounding fails.
  for (Quat q : cases) EXPECT_EQ(GoalKeeper::uprightYaw(q), eulerFromQuat(q).y) << q.w << " " << q.y;
}

// A resting keeper turns to face the ball level with it: the same rotation a look at that point
// gives, and one the late step leaves alone.
TEST(GoalKeeperPose, FacingALevelDirectionIsItsLookRotationAboutTheVerticalAlone) {
  // The directions have lengths from 0.00001 to about 5, so the result must not depend on the
  // length. Straight back is included because the half turn is where a short formula can break
  // down.
  const Vec3 level[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {3, 0, -4},
                        {-0.001f, 0, -5}, {1e-3f, 0, 1e-3f}, {-2, 0, 0.5f}, {0, 0, -1e-5f}};
  for (Vec3 d : level) {
    Quat q = GoalKeeper::facing(d);
    // Exactly zero and not merely small: a rotation about the vertical alone has nothing for the
    // upright step to correct.
    EXPECT_TRUE(q.x == 0 && q.z == 0) << d.x << " " << d.z;
    EXPECT_NEAR(glm::length(q), 1, 1e-6f);
    EXPECT_GT(std::fabs(glm::dot(q, lookRotation(d))), 1 - 1e-6f) << d.x << " " << d.z;
  }
}

// The head's aim without the euler round trip: the pitch and yaw of the aimed rotation with
// a roll of -90, as reading its euler angles and setting them again would give.
TEST(GoalKeeperPose, TheHeadAimIsTheAimsPitchAndYawWithAQuarterRoll) {
  const Quat turns[] = {Quat(1, 0, 0, 0), quatFromEuler({0, 0, 90}), quatFromEuler({10, -20, 75}),
                        angleAxis(180, kUp)};
  const Vec3 toBall[] = {{0, -0.5f, 5}, {3, 1, 2}, {-4, 0.2f, -1}, {0.2f, 3, 0.1f}, {0, -1, -6}, {1, 0, 0}, {0, 0, -3}};
  for (Quat turn : turns)
    for (Vec3 d : toBall) {
      // The bone's own turn is applied first and the look toward the ball after it, so the order
      // of the product matters. The pitch and yaw of the result are kept and its roll is thrown
      // away.
      Vec3 e = eulerFromQuat(lookRotation(d) * turn);
      Quat want = quatFromEuler({e.x, e.y, -90});
      // The short form is computed another way, so it is held to a tolerance and not to equal
      // bits; the absolute value accepts either sign of the quaternion.
      EXPECT_GT(std::fabs(glm::dot(GoalKeeper::headAim(d, turn), want)), 1 - 1e-5f) << d.x << " " << d.y << " " << d.z;
    }
}

TEST_F(GoalKeeperTest, SelectWalkOrPlayRunsAboveHalfSpeed) {
  GoalKeeper& gk = home();
  // Exactly 0.5 still walks; the limit has to be passed for the run.
  gk.SelectWalkOrPlay(0.5f);
  EXPECT_TRUE(anim(gk).IsPlaying("walk"));
  gk.SelectWalkOrPlay(0.51f);
  EXPECT_TRUE(anim(gk).IsPlaying("running"));
}

TEST_F(GoalKeeperTest, TheHitGroundEventPlaysItsClipOnTheKeepersSource) {
  // Called as the dive clips' event would call it, but without a dive, so the single sound comes
  // from the handler alone.
  home()._eventHitGround();
  EXPECT_EQ(comp<AudioSource>("Home").clip, "keeper_ground");
  EXPECT_EQ(played("keeper_ground"), 1);
}

// On the match scene: after conceding, the home keeper throws to a team-mate.
class GoalKeeperMatchTest : public World {};

TEST_F(GoalKeeperMatchTest, TheConcedingKeeperRestartsWithAThrowToAMate) {
  PrefStore& p = engine->prefs();
  // The preferences are written before the load, so they are in place when the scene's components
  // start.
  p.setString("Local", "Spain");
  p.setString("Visit", "Italy");
  p.setString("KindCompetition", "Friendly");
  ASSERT_TRUE(engine->loadSceneNow("Football_Match"));
  frames(1);
  CoreGame& core = comp<CoreGame>("InGame");
  GoalKeeper& gk = comp<GoalKeeper>("HomeTeam/HomeKeeper");
  Ball& ball = comp<Ball>("Ball");
  // A goal by the visitors followed by the preparation for kick-off is what hands the restart to
  // the home keeper, here without playing the goal itself.
  core.scoredbyvisiting = true;
  core.state = InGameState::PREPARE_TO_KICK_OFF;
  frames(1);
  ASSERT_EQ(gk.state, GoalKeeper_State::PASS_HAND);
  int n = 0;
  while (ball.body()->isKinematic() && n++ < 200) frames(1);
  // The loop above gives up after 200 frames, about 4 s. This check tells a throw from a wait that
  // ran out.
  ASSERT_FALSE(ball.body()->isKinematic());
  int waiting = 0;
  for (GameObject* o : core.players) waiting += o->getComponent<Player>()->state == Player_State::WAITING_FOR_PASS;
  // Exactly one, so the throw has picked a receiver and has not left several players waiting for
  // the same ball.
  EXPECT_EQ(waiting, 1);
  frames(1);
  EXPECT_GT(ball.body()->velocity().z, 0.0f);  // out toward the pitch
}

}  // namespace
}  // namespace fb::test
