// The match camera (trailing the ball or its holder from a zone's offset, held inside the pitch
// before each move), the zones that switch its offset, and the general trailing behaviour.
#include "support/test_world.h"

#include <algorithm>
#include <cmath>

#include "match/ball.h"
#include "match/campositionsetting.h"
#include "match/core_game.h"
#include "match/follow.h"
#include "match/my_camera.h"
#include "platform/physics_scene.h"

namespace fb::test {
namespace {

constexpr float kTolerance = 1e-4f;

// The controller's phase machine is parked (its timer never runs out) so each test sets the
// phase itself; the ball's own steps are off, so only the camera moves anything.
const char* kCameraPitch = R"({"objects": [
  {"name": "InGame", "tag": "MainCamera", "position": [5, 8, -3], "components": [
    {"type": "CoreGame", "timeToChangeState": 1e9}, {"type": "Camera"},
    {"type": "MyCamera", "Ball": "Ball", "targetOffsetPos": [10, 10, -10]}]},
  {"name": "Ball", "tag": "Ball", "position": [2, 0, 4], "components": [
    {"type": "Rigidbody", "mass": 0.43, "useGravity": false}, {"type": "SphereCollider", "radius": 0.11},
    {"type": "Ball", "enabled": false}]},
  {"name": "Holder", "position": [-4, 0, 8], "components": [{"type": "SphereCollider"}]},
  {"name": "Rit", "tag": "rit", "position": [2, 0, 12], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "campositionsetting"}]},
  {"name": "Left", "tag": "left", "position": [40, 0, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true}, {"type": "campositionsetting"}]},
  {"name": "Center", "tag": "center", "position": [50, 0, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true}, {"type": "campositionsetting"}]},
  {"name": "Stand", "tag": "Scenary", "position": [60, 0, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true}, {"type": "campositionsetting"}]}
]})";

class CameraTest : public World {
 protected:
  void SetUp() override {
    load(kCameraPitch);
    frames(1);  // starts everything in PLAYING: the camera has made its first move
    place({5, 8, -3});
  }
  MyCamera& camera() { return comp<MyCamera>("InGame"); }
  CoreGame& core() { return comp<CoreGame>("InGame"); }
  Ball& ball() { return comp<Ball>("Ball"); }
  Transform& cameraAt() { return obj("InGame").transform; }
  // Puts the camera back at `p` with a fresh look point, as a scene would start it.
  void place(Vec3 p) {
    cameraAt().setPosition(p);
    camera().oldTarget = Vec3(0);
  }
  Vec3 ballAt() { return obj("Ball").transform.position(); }
};

TEST_F(CameraTest, EachFrameCoversATenthOfTheWayAndLooksAFractionOfTheWay) {
  frames(1);
  Vec3 next = Vec3(5, 8, -3) + 0.1f * (Vec3(2, 0, 4) + Vec3(10, 10, -10) - Vec3(5, 8, -3));
  Vec3 look = MyCamera::kLookRateFree * Vec3(2, 0, 4);  // from (0, 0, 0) toward the free ball
  EXPECT_LT(distance(cameraAt().position(), next), kTolerance);
  EXPECT_LT(distance(camera().oldPos, Vec3(5, 8, -3)), kTolerance);
  EXPECT_LT(distance(camera().oldTarget, look), kTolerance);
  EXPECT_LT(angleBetween(cameraAt().forward(), look - next), 0.01f);
  EXPECT_EQ(camera().target.get(), &obj("Ball"));
  EXPECT_FALSE(camera().hasOwner);
}

TEST_F(CameraTest, MovesOnlyWhilePlayingAndInTheRestartWithABall) {
  struct Case {
    InGameState state;
    bool ballSet;
    bool moves;
  } cases[] = {
      {InGameState::PLAYING, true, true},          {InGameState::PREPARE_TO_KICK_OFF, true, true},
      {InGameState::PREPARE_TO_KICK_OFF, false, false}, {InGameState::PLAYING, false, false},
      {InGameState::KICK_OFF, true, false},        {InGameState::PRE_GOAL, true, false},
      {InGameState::GOAL, true, false},            {InGameState::CAMERA_SHOW, true, false},
      {InGameState::TRAINING, true, false},        {InGameState::TRAINING_FINISH, true, false},
  };
  Ref<Ball> theBall = &ball();
  for (const Case& c : cases) {
    place({5, 8, -3});
    core().state = c.state;
    camera().Ball = c.ballSet ? theBall : nullptr;
    frames(3);
    bool moved = distance(cameraAt().position(), Vec3(5, 8, -3)) > kTolerance;
    EXPECT_EQ(moved, c.moves) << "state " << static_cast<int>(c.state) << " ball " << c.ballSet;
    EXPECT_EQ(camera().oldTarget != Vec3(0), c.moves);
  }
}

TEST_F(CameraTest, ThePositionIsBoundedBeforeTheMove) {
  struct Case {
    Vec3 start, bounded;
  } cases[] = {
      {{25, 10, 0}, {10, 10, 0}},     // x is held at 10 ...
      {{-30, 10, 0}, {-30, 10, 0}},   // ... with no lower bound
      {{0, 10, 40}, {0, 10, MyCamera::kMaxZ}},  // z is clamped both ways
      {{0, 10, -40}, {0, 10, -MyCamera::kMaxZ}},
  };
  for (const Case& c : cases) {
    place(c.start);
    frames(1);
    Vec3 shown = c.bounded + 0.1f * (Vec3(2, 0, 4) + Vec3(10, 10, -10) - c.bounded);
    EXPECT_LT(distance(camera().oldPos, c.bounded), kTolerance) << c.start.x << "," << c.start.z;
    EXPECT_LT(distance(cameraAt().position(), shown), kTolerance) << c.start.x << "," << c.start.z;
  }
  // Moving from the bound toward an aim beyond it shows the camera one step past it.
  place({10, 10, 0});
  camera().targetOffsetPos = {30, 10, 0};
  frames(1);
  EXPECT_NEAR(cameraAt().position().x, 10 + 0.1f * (2 + 30 - 10), kTolerance);
}

TEST_F(CameraTest, TheLookPointKeepsItsValueWhenTheBallIsTakenAndOnlyItsRateChanges) {
  frames(5);
  Vec3 smoothed = camera().oldTarget;
  ball().owner = &obj("Holder");
  frames(1);
  EXPECT_TRUE(camera().hasOwner);
  EXPECT_EQ(camera().target.get(), &obj("Holder"));
  EXPECT_LT(distance(camera().oldTarget, smoothed + MyCamera::kLookRateHeld * (Vec3(-4, 0, 8) - smoothed)), kTolerance);
  Vec3 next = camera().oldPos + 0.1f * (Vec3(-4, 0, 8) + Vec3(10, 10, -10) - camera().oldPos);
  EXPECT_LT(distance(cameraAt().position(), next), kTolerance);
  // A keeper holding the ball is trailed the same way; freed again, the rate goes back.
  ball().owner.reset();
  smoothed = camera().oldTarget;
  frames(1);
  EXPECT_LT(distance(camera().oldTarget, smoothed + MyCamera::kLookRateFree * (Vec3(2, 0, 4) - smoothed)), kTolerance);
}

// At the top of the scene the camera aims from the position it has just set without reading
// its pose back; under a turned, moved parent it goes through lookAt. Either way its pose is the
// one lookAt gives from where it stands, to the bit, and so is the look point it ends on.
TEST_F(CameraTest, ItsAimIsLookAtsFromWhereItStandsToTheBit) {
  GameObject& rig = engine->scene()->createObject("Rig");
  rig.transform.setPosition({1, 2, -1});
  rig.transform.setEulerAngles({0, 30, 5});
  GameObject& twin = engine->scene()->createObject("Twin");
  Transform& at = cameraAt();
  MyCamera& cam = camera();
  struct Case {
    const char* what;
    Transform* parent;
    Vec3 start;
    Vec3 ball;
  } cases[] = {
      {"top", nullptr, {5, 8, -3}, {2, 0, 4}},
      {"top, far look", nullptr, {-3.3f, 6.1f, 9.7f}, {-7, 0.4f, 13}},
      {"under a rig", &rig.transform, {5, 8, -3}, {2, 0, 4}},
  };
  for (const Case& c : cases) {
    at.setParent(c.parent);
    at.setPosition(c.start);
    cam.oldTarget = Vec3(0);
    obj("Ball").transform.setPosition(c.ball);
    frames(3);
    twin.transform.setParent(c.parent, false);
    twin.transform.setLocalPosition(at.localPosition());
    twin.transform.setRotation(Quat(1, 0, 0, 0));
    twin.transform.lookAt(cam.oldTarget, kUp);
    EXPECT_TRUE(sameBits(at.rotation(), twin.transform.rotation())) << c.what;
  }
}

TEST_F(CameraTest, ZonesSetTheOffsetByTheirTag) {
  struct Case {
    const char* zone;
    Vec3 offset;
  } cases[] = {
      {"Rit", {7, 15, -1}},
      {"Left", {7, 14, -4}},
      {"Center", {8, 13, -7}},
  };
  Collider& theBall = comp<SphereCollider>("Ball");
  for (const Case& c : cases) {
    camera().targetOffsetPos = {1, 2, 3};
    comp<campositionsetting>(c.zone).onTriggerEnter(theBall);
    EXPECT_EQ(camera().targetOffsetPos, c.offset) << c.zone;
    EXPECT_EQ(comp<campositionsetting>(c.zone).cam.get(), &obj("InGame"));
  }
  // A zone of another tag, or another body entering a zone, changes nothing.
  camera().targetOffsetPos = {1, 2, 3};
  comp<campositionsetting>("Stand").onTriggerEnter(theBall);
  comp<campositionsetting>("Left").onTriggerEnter(comp<SphereCollider>("Holder"));
  EXPECT_EQ(camera().targetOffsetPos, Vec3(1, 2, 3));
}

TEST_F(CameraTest, ALoftedBallIsTrailedLowerThanItFlies) {
  // A clearance at 8 m: the camera aims at 70 % of its height, so the picture tilts up less
  // and the stands and the sky never take it over.
  obj("Ball").transform.setPosition({2, 8, 4});
  place({5, 8, -3});
  frames(1);
  Vec3 aim(2, 8 * MyCamera::kAimHeightShare, 4);
  EXPECT_LT(distance(camera().oldTarget, MyCamera::kLookRateFree * aim), kTolerance);
  EXPECT_LT(distance(cameraAt().position(), Vec3(5, 8, -3) + 0.1f * (aim + Vec3(10, 10, -10) - Vec3(5, 8, -3))),
            kTolerance);
}

TEST_F(CameraTest, InTheAwayThirdTheCameraStaysBesideThePlayInsideTheGround) {
  Rigidbody& body = *obj("Ball").getComponent<Rigidbody>();
  body.setVelocity({0, 0, 10});
  for (int i = 0; i < 100 && camera().targetOffsetPos != Vec3(7, 15, -1); ++i) frames(1);
  ASSERT_EQ(camera().targetOffsetPos, Vec3(7, 15, -1)) << "the ball never reached the zone";
  body.setVelocity(Vec3(0));
  obj("Ball").transform.setPosition({6, 0, 19});  // by the away goal line, near the camera's side
  for (int i = 0; i < 200; ++i) frames(1);
  Vec3 at = cameraAt().position();
  // Settled one step past both bounds, beside and just short of the ball, never
  // over the stands (their front is 2.6 m past the side boards and 3 m past the end ones).
  EXPECT_NEAR(at.x, MyCamera::kMaxX + 0.1f * (6 + 7 - MyCamera::kMaxX), 1e-3f);
  EXPECT_NEAR(at.z, MyCamera::kMaxZ + 0.1f * (19 - 1 - MyCamera::kMaxZ), 1e-3f);
  EXPECT_LT(at.x, 12.6f);
  EXPECT_LT(at.z, 23.0f);
}

// ---- follow ----

class FollowTest : public World {
 protected:
  static float turned(Quat a, Quat b) {
    return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
  }
  Transform& drone() { return obj("Drone").transform; }
};

TEST_F(FollowTest, WithoutATargetItReportsOnceAndSwitchesItselfOff) {
  for (bool targetGoesAway : {false, true}) {
    logs.clear();
    load(std::string(R"({"objects": [{"name": "Kite", "position": [1, 2, 3]},
      {"name": "Drone", "position": [4, 5, 6], "components": [{"type": "follow")") +
         (targetGoesAway ? R"(, "target": "Kite"}]}]})" : R"(}]}]})"));
    if (targetGoesAway) {
      engine->scene()->destroy(obj("Kite"));
      engine->scene()->applyPendingChanges();
    }
    frames(5);
    ASSERT_EQ(logs.size(), 1u) << targetGoesAway;
    EXPECT_EQ(logs[0], "No target is set in the SmoothFollow Script attached to Drone");
    EXPECT_FALSE(comp<follow>("Drone").enabled());
    EXPECT_EQ(drone().position(), Vec3(4, 5, 6));
  }
}

TEST_F(FollowTest, EasesBehindAndAboveItsTargetAtBoundedSpeeds) {
  // The target faces +x, so "behind" is -x; the defaults are 3 behind, 1 above, 6 units and
  // 60 degrees per second.
  load(R"({"objects": [{"name": "Kite", "position": [0, 0, 0], "rotation": [0, 90, 0]},
    {"name": "Drone", "position": [-3, 1, 10], "components": [{"type": "follow", "target": "Kite"}]}]})");
  frames(1);
  EXPECT_LT(distance(drone().position(), Vec3(-3, 1, 10 - 6 * 0.02f)), kTolerance);
  EXPECT_NEAR(turned(drone().rotation(), Quat(1, 0, 0, 0)), 60 * 0.02f, 0.01f);
  frames(300);
  EXPECT_LT(distance(drone().position(), Vec3(-3, 1, 0)), kTolerance);
  EXPECT_LT(angleBetween(drone().forward(), Vec3(3, -1, 0)), 0.05f);
  // Frozen time moves nothing.
  engine->time.timeScale = 0;
  obj("Kite").transform.setPosition({5, 0, 0});
  frames(3);
  EXPECT_LT(distance(drone().position(), Vec3(-3, 1, 0)), kTolerance);
}

}  // namespace
}  // namespace fb::test
