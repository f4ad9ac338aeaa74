// The goal mouths' rules beyond the controller's own tests, the score text, the keeper leash and
// the pitch furniture that reacts to the ball.
#include "support/test_world.h"

#include "match/ball.h"
#include "match/core_game.h"
#include "match/goal.h"
#include "match/goal_keeper.h"
#include "match/material_sound.h"
#include "match/spring_collider.h"
#include "platform/physics_scene.h"

namespace fb::test {
namespace {

// Checks goal scoring, the score text, the keeper's leash and the ball-sensitive furniture on one
// small pitch described in JSON. The fixture loads that pitch and runs a frame before a test
// starts, so the components have started and the score text is written. The tests then call
// trigger and contact handlers directly with hand-made input, or set state and let frames pass,
// and read back the controller's score and state, object activity, body velocities and the log of
// the recording audio. Object names tie the JSON to the lookups, so renaming an object means
// changing both.
const char* kFurniturePitch = R"({"objects": [
  {"name": "InGame", "tag": "MainCamera", "components": [{"type": "CoreGame", "Ball": "Ball",
    "User_Goal_Img": "UserGoal", "Opponent_Goal_Img": "OpponentGoal"}]},
  {"name": "Ball", "tag": "Ball", "position": [0, 1, 0], "components": [
    {"type": "Rigidbody", "mass": 0.5, "useGravity": false}, {"type": "SphereCollider", "radius": 0.11},
    {"type": "Ball"}]},
  {"name": "HomeKeeper", "tag": "GoalKeeper", "position": [0, 0, -19], "components": [{"type": "GoalKeeper"},
    {"type": "Animation", "clips": [{"name": "gk_clear_left_up", "length": 1.3}]}]},
  {"name": "AwayKeeper", "tag": "GoalKeeper_Opponent", "position": [0, 0, 19], "components": [{"type": "GoalKeeper"}]},
  {"name": "HomeArea", "position": [0, 0, -19], "components": [{"type": "Area", "goalkeeper": "HomeKeeper"}]},
  {"name": "AwayGoal", "position": [0, 0, 20], "rotation": [0, 180, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]},
    {"type": "Goal", "goalKeeper": "AwayKeeper", "ingame": "InGame", "red": "goal_net",
     "arrayOriginalVertices": [[0, 0, 0], [1, 0, 0]], "goal_sound": "goal_cheer"},
    {"type": "AudioSource", "clip": "goal_cheer"}]},
  {"name": "HomeGoal", "position": [0, 0, -20], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]},
    {"type": "Goal", "goalKeeper": "HomeKeeper"}, {"type": "AudioSource", "clip": "goal_groan"}]},
  {"name": "SpareGoal", "position": [30, 0, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true}, {"type": "Goal", "ingame": "InGame"}, {"type": "AudioSource", "clip": "x"}]},
  {"name": "UserGoal", "active": false}, {"name": "OpponentGoal", "active": false},
  {"name": "Score", "components": [{"type": "UIText", "text": "-"}, {"type": "ScoreHUD"}]},
  {"name": "Carrier", "position": [5, 0, 5], "rotation": [10, 45, 30], "children": [
    {"name": "Shadow", "components": [{"type": "Shadow", "prueba": [1, 2, 3]}]}]},
  {"name": "Spring", "position": [10, 0, 0], "rotation": [0, 90, 0], "components": [
    {"type": "BoxCollider"}, {"type": "SpringCollider"}]},
  {"name": "Board", "position": [-10, 0, 0], "components": [
    {"type": "BoxCollider"}, {"type": "AudioSource"}, {"type": "MaterialSound", "clip": "thud", "source": "Board"}]},
  {"name": "Post", "position": [-10, 0, 5], "tag": "Scenary", "components": [
    {"type": "Rigidbody", "mass": 2, "useGravity": false}, {"type": "SphereCollider"}]},
  {"name": "Referee", "components": [{"type": "Referee", "whistle": "whistle"}, {"type": "GoalHUD"}]}
]})";

class GoalFurniture : public World {
 protected:
  void SetUp() override {
    load(kFurniturePitch);
    frames(1);
  }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Ball& ball() { return comp<Ball>("Ball"); }
  // The velocity is set before the handler runs, so the goal sees a moving ball. The ball stays
  // where it is: the handler is called directly and no flight into the trigger is needed.
  void enter(const char* goal, Vec3 velocity) {
    ball().gameObject().getComponent<Rigidbody>()->setVelocity(velocity);
    comp<Goal>(goal).onTriggerEnter(comp<SphereCollider>("Ball"));
  }
  // Counts log entries whose clip name matches. The cast is unchecked, so the engine must be
  // running with the recording audio.
  int played(const std::string& clip) {
    int n = 0;
    for (const auto& e : static_cast<RecordingAudio&>(engine->audio()).log()) n += e.clip == clip;
    return n;
  }
  // A contact as the named object's collider would report it to the furniture.
  Collision touch(const char* other, Vec3 relativeVelocity) {
    // Contact points keep their defaults; a handler that reads them needs more than this helper
    // fills in.
    Collision c;
    c.collider = obj(other).getComponent<Collider>();
    c.rigidbody = obj(other).getComponent<Rigidbody>();
    c.gameObject = &obj(other);
    c.relativeVelocity = relativeVelocity;
    return c;
  }
};

TEST_F(GoalFurniture, AGoalShowsItsBannerAndAfterTwoSecondsBothBannersAreHidden) {
  enter("AwayGoal", {0, 0, 5});
  EXPECT_EQ(core().score_local, 1);
  EXPECT_EQ(played("goal_cheer"), 1);
  EXPECT_TRUE(obj("UserGoal").activeSelf());
  // Switched on by hand, since this goal shows just the other banner. Without it the last check
  // would pass even if the timer hid one banner alone.
  obj("OpponentGoal").setActive(true);
  // At 0.02 s a frame, 99 frames are 1.98 s, just short of the two seconds; the two frames below
  // reach 2.02 s.
  frames(99);
  EXPECT_TRUE(obj("UserGoal").activeSelf());
  frames(2);
  EXPECT_FALSE(obj("UserGoal").activeSelf());
  EXPECT_FALSE(obj("OpponentGoal").activeSelf());
}

TEST_F(GoalFurniture, DuringTheCelebrationAGoalIsSilentAndShowsNoBanner) {
  enter("HomeGoal", {0, 0, -5});
  EXPECT_EQ(core().score_visiting, 1);
  EXPECT_EQ(played("goal_groan"), 1);
  frames(150);  // the banner has gone, the celebration goes on
  ASSERT_EQ(core().state, InGameState::GOAL);
  enter("AwayGoal", {0, 0, 5});
  EXPECT_EQ(core().score_local, 0);
  EXPECT_EQ(played("goal_cheer"), 0);
  EXPECT_FALSE(obj("UserGoal").activeSelf());
  // The entry still moves the controller from GOAL to PRE_GOAL, although it adds no score, sound
  // or banner.
  EXPECT_EQ(core().state, InGameState::PRE_GOAL);
}

TEST_F(GoalFurniture, AGoalWithoutAKeeperRestartsPlayButCountsNothing) {
  // SpareGoal has a controller and a sound but no goalKeeper in the scene, so what is missing here
  // is the keeper alone.
  enter("SpareGoal", {0, 0, -5});
  EXPECT_EQ(core().state, InGameState::PRE_GOAL);
  EXPECT_EQ(core().score_local + core().score_visiting, 0);
  EXPECT_EQ(played("x"), 0);
  EXPECT_EQ(engine->prefs().getInt("Goals"), 0);
}

TEST_F(GoalFurniture, AGoalWithoutItsControllerReferenceUsesTheMainCameraOne) {
  // HomeGoal names no controller: the one on the main camera keeps the score.
  ball().owner = &obj("HomeKeeper");
  enter("HomeGoal", {0, 0, -2});
  EXPECT_EQ(core().score_visiting, 1);
  // Scoring also takes the ball from its holder, and the goal has made itself known to its keeper,
  // whose scene entry names no goal.
  EXPECT_FALSE(ball().owner);
  EXPECT_EQ(comp<GoalKeeper>("HomeKeeper").goal.get(), &comp<Goal>("HomeGoal"));
}

TEST_F(GoalFurniture, TheScoreTextShowsBothScoresTwoSpacesApart) {
  EXPECT_EQ(comp<UIText>("Score").text, "0  0");
  // One score of one digit and one of two show that the numbers are not padded to a width.
  core().score_local = 2;
  core().score_visiting = 11;
  frames(1);
  EXPECT_EQ(comp<UIText>("Score").text, "2  11");
}

TEST_F(GoalFurniture, AKeeperMoreThanFiveAwayIsSentHomeButNotMidDive) {
  GoalKeeper& gk = comp<GoalKeeper>("HomeKeeper");
  // The distance is along x from the keeper's place at (0, 0, -19). Exactly 5.0 still counts as
  // inside, so the limit itself does not send the keeper home.
  struct Case {
    float away;
    GoalKeeper_State expected;
  } cases[] = {{4.9f, GoalKeeper_State::STOLE_BALL},
               {5.0f, GoalKeeper_State::STOLE_BALL},
               {5.2f, GoalKeeper_State::GO_ORIGIN_GOALKEEPER}};
  for (const Case& c : cases) {
    // Set again for each case, because a frame may have changed it.
    gk.state = GoalKeeper_State::STOLE_BALL;
    obj("HomeKeeper").transform.setPosition({c.away, 0, -19});
    frames(1);
    EXPECT_EQ(gk.state, c.expected) << c.away;
  }
  gk.state = GoalKeeper_State::JUMP_LEFT;
  gk.animation()->Play("gk_clear_left_up");  // 1.3 s
  // The keeper is still 5 units or so away, yet 60 frames are 1.2 s and the 1.3 s clip is still
  // playing. Ten more make 1.4 s, and the leash takes hold.
  frames(60);
  EXPECT_EQ(gk.state, GoalKeeper_State::JUMP_LEFT);
  frames(10);
  EXPECT_EQ(gk.state, GoalKeeper_State::GO_ORIGIN_GOALKEEPER);
}

TEST_F(GoalFurniture, TheSpringSurfaceKicksOnlyTheBallBackOut) {
  Rigidbody& body = comp<Rigidbody>("Ball");
  comp<SpringCollider>("Spring").onContactStart(touch("Ball", {1, 0, 0}));
  // Impulse 25 against the surface's forward (+x here) on a 0.5 kg ball.
  Vec3 v = body.velocity();
  // Velocity change is impulse over mass: 25 / 0.5 = 50, negative because the kick goes against
  // +x.
  EXPECT_NEAR(v.x, -50.0f, 1e-3f);
  EXPECT_NEAR(glm::length(Vec3(0, v.y, v.z)), 0.0f, 1e-3f);
  // The post has a free rigidbody of its own, so its zero velocity shows that it was refused as a
  // non-ball and not for lack of a body.
  comp<SpringCollider>("Spring").onContactStart(touch("Post", {1, 0, 0}));
  EXPECT_EQ(comp<Rigidbody>("Post").velocity(), Vec3(0));
}

TEST_F(GoalFurniture, AnImpactSoundNeedsTheBallFasterThanTwo) {
  // The limit is strict: 3.0 sounds and 2.0 does not. The post at 6.0 is fast enough but is not
  // the ball.
  struct Case {
    const char* other;
    float speed;
    int sounds;
  } cases[] = {{"Ball", 3.0f, 1}, {"Ball", 2.0f, 0}, {"Post", 6.0f, 0}};
  for (const Case& c : cases) {
    // The log runs on through the cases, so each is judged by the difference.
    int before = played("thud");
    comp<MaterialSound>("Board").onContactStart(touch(c.other, {0, -c.speed, 0}));
    EXPECT_EQ(played("thud") - before, c.sounds) << c.other << " at " << c.speed;
  }
  // The board's source has no clip in the scene; the impact put it there.
  EXPECT_EQ(comp<AudioSource>("Board").clip, "thud");
}

TEST_F(GoalFurniture, AShadowLiesFlatWhateverItsParentDoes) {
  obj("Carrier").transform.rotate(Vec3(0, 70, 0));
  frames(1);
  Quat flat = quatFromEuler({-90, 0, 0});
  Transform& shadow = obj("Carrier/Shadow").transform;
  // Two axes fix a rotation completely. Comparing them avoids the sign question of quaternions,
  // where q and -q are the same turn.
  EXPECT_LT(glm::length(shadow.up() - flat * kUp), 1e-4f);
  EXPECT_LT(glm::length(shadow.forward() - flat * kForward), 1e-4f);
}

}  // namespace
}  // namespace fb::test
