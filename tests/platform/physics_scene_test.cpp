// Bodies and colliders as components: dynamic bodies write their pose back, kinematic ones
// follow their transform and still report contacts, triggers tell both sides, and child
// colliders are told apart by their own object.
#include <functional>

#include "support/test_world.h"

#include "platform/physics_scene.h"

namespace fb::test {
namespace {

class PhysicsSceneTest : public World {
 protected:
  int count(const std::string& entry) { return static_cast<int>(std::count(journal().begin(), journal().end(), entry)); }
};

const char* kPhysicsPitch = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Ball", "tag": "Ball", "position": [0, 0.11, 0], "components": [
     {"type": "Rigidbody", "mass": 0.43}, {"type": "SphereCollider", "radius": 0.11}, {"type": "Recorder"}]},
  {"name": "Runner", "position": [0, 0, -3], "components": [
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}, {"type": "Recorder"}],
   "children": [{"name": "Foot", "tag": "Foot", "position": [0, 0.1, 0.4],
                 "components": [{"type": "SphereCollider", "radius": 0.1}]}]},
  {"name": "Board", "tag": "Scenary", "position": [0, 0.5, 2.2], "components": [{"type": "BoxCollider", "size": [4, 1, 0.2]}]},
  {"name": "Mouth", "position": [0, 1, 6], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 1]}, {"type": "Recorder"}]}
]})";

TEST_F(PhysicsSceneTest, ABallRestsOnTheGroundAndMovesTheObject) {
  load(kPhysicsPitch);
  comp<Rigidbody>("Ball").setVelocity({0, 0, 2});
  frames(25);
  Vec3 p = obj("Ball").transform.position();
  EXPECT_NEAR(p.y, 0.11f, 0.02f);
  EXPECT_GT(p.z, 0.5f);
}

TEST_F(PhysicsSceneTest, AKinematicPlayerMovedByPositionMeetsTheBallThroughItsChildCollider) {
  load(kPhysicsPitch);
  frames(2);
  journal().clear();
  GameObject& runner = obj("Runner");
  for (int i = 0; i < 50; ++i) {  // from z = -3 into the board at z = 2.1
    runner.transform.setLocalPosition(runner.transform.localPosition() + Vec3(0, 0, 0.1f));
    frames(1);
  }
  EXPECT_GE(count("Ball:contact+Foot"), 1);    // the ball is told which collider hit it
  EXPECT_GE(count("Runner:contact+Ball"), 1);   // the body's object hears its child collider
  EXPECT_GE(count("Runner:contact+Board"), 1);  // kinematic against static scenery too
  EXPECT_GE(count("Runner:contact=Board"), 1);  // and it persists while they touch
  EXPECT_GT(obj("Ball").transform.position().z, 0.3f);  // the ball was pushed ahead
}

// What one step makes of each kind of move of a kinematic body: a step is a sweep at the speed of
// that step, a jump is placed without one, a turn in place turns it, and a pose moved and put back
// before the step is no move at all.
TEST_F(PhysicsSceneTest, AKinematicBodyFollowsEachKindOfMove) {
  struct Case {
    const char* name;
    Vec3 shift;
    float yaw;
    bool putBack;
    Vec3 velocity;
    bool turns;
  };
  const Case cases[] = {
      {"step", {0, 0, 0.1f}, 0, false, {0, 0, 5}, false},
      {"jump", {5, 0, 0}, 0, false, {0, 0, 0}, false},
      {"turn", {0, 0, 0}, 10, false, {0, 0, 0}, true},
      {"put back", {0, 0, 0.1f}, 10, true, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(kPhysicsPitch);
    frames(2);
    Transform& t = obj("Runner").transform;
    const Vec3 p = t.localPosition();
    const Quat q = t.localRotation();
    t.setLocalPose(p + c.shift, normalizedTurn(q * angleAxis(c.yaw, kUp)));
    if (c.putBack) t.setLocalPose(p, q);
    frames(1);
    Rigidbody& rb = comp<Rigidbody>("Runner");
    const Vec3 v = rb.velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-3f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
    EXPECT_EQ(std::fabs(rb.angularVelocity().y) > 1.0f, c.turns);
  }
}

TEST_F(PhysicsSceneTest, TriggersTellBothSidesOnceOnEntryAndExit) {
  load(kPhysicsPitch);
  GameObject& ball = obj("Ball");
  ball.transform.setPosition({0, 1, 4});
  frames(1);
  comp<Rigidbody>("Ball").setUseGravity(false);
  comp<Rigidbody>("Ball").setVelocity({0, 0, 6});
  frames(40);
  EXPECT_EQ(count("Mouth:trigger+Ball"), 1);
  EXPECT_EQ(count("Ball:trigger+Mouth"), 1);
  EXPECT_EQ(count("Mouth:trigger-Ball"), 1);
  EXPECT_EQ(count("Mouth:trigger+Ground"), 0);
}

TEST_F(PhysicsSceneTest, HiddenCollidersLeaveTheWorldAndSwitchingToKinematicHoldsTheBall) {
  load(kPhysicsPitch);
  frames(2);
  Rigidbody& rb = comp<Rigidbody>("Ball");
  rb.setKinematic(true);
  obj("Ball").transform.setPosition({0, 1.5f, 0});
  frames(20);
  EXPECT_NEAR(obj("Ball").transform.position().y, 1.5f, 1e-4f);  // held in place
  rb.setKinematic(false);
  rb.setVelocity({0, 0, 0});
  obj("Ground").setActive(false);
  frames(40);
  EXPECT_LT(obj("Ball").transform.position().y, 0.0f);  // falls through where the ground was
}

// The step reads back only the bodies that were dynamic at its last look: one made dynamic
// after the first steps, or added then, must be read back too.
TEST_F(PhysicsSceneTest, ABodyMadeDynamicOrAddedLateIsMovedByTheStep) {
  Scene& scene = load(kPhysicsPitch);
  frames(2);
  obj("Ground").setActive(false);
  Rigidbody& runner = comp<Rigidbody>("Runner");
  runner.setKinematic(false);
  runner.setUseGravity(true);
  frames(20);
  EXPECT_LT(obj("Runner").transform.position().y, -0.2f);
  GameObject& board = obj("Board");
  scene.addComponent<Rigidbody>(board, "Rigidbody");
  frames(20);
  EXPECT_LT(board.transform.position().y, 0.3f);
}

// A type is gathered only for the contact phases it has a callback for: one with only the start
// hears the start, one with only the stay hears each step after it.
class ContactStartOnly : public Component {
 public:
  int heard = 0;
  void onContactStart(const Collision&) override { ++heard; }
};
class ContactStayOnly : public Component {
 public:
  int heard = 0;
  void onContactStay(const Collision&) override { ++heard; }
};

TEST_F(PhysicsSceneTest, ATypeHearsOnlyTheContactPhasesItListensTo) {
  static bool registered = false;
  if (!registered) {
    registerType<ContactStartOnly>("ContactStartOnly");
    registerType<ContactStayOnly>("ContactStayOnly");
  }
  registered = true;
  load(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Ball", "position": [0, 0.11, 0], "components": [
       {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.11},
       {"type": "ContactStartOnly"}, {"type": "ContactStayOnly"}]}
  ]})");
  frames(10);
  EXPECT_EQ(comp<ContactStartOnly>("Ball").heard, 1);
  EXPECT_GE(comp<ContactStayOnly>("Ball").heard, 5);
}

// Whom a collider's contacts reach is kept between steps; a listener disabled, enabled again or
// added in between is heard, or not, from the next step on.
TEST_F(PhysicsSceneTest, TheListenersOfAContactFollowChangesBetweenSteps) {
  static bool registered = false;
  if (!registered) registerType<ContactStayOnly>("ContactStayOnly");
  registered = true;
  struct Case {
    const char* what;
    std::function<ContactStayOnly*(Scene&, ContactStayOnly&)> change;  // returns a second listener
    bool firstHears;
    bool secondHears;
  };
  auto add = [](Scene& s, GameObject& o) {
    return &static_cast<ContactStayOnly&>(s.addComponent(o, *Registry::instance().find("ContactStayOnly")));
  };
  const Case cases[] = {
      {"nothing changes", [](Scene&, ContactStayOnly&) -> ContactStayOnly* { return nullptr; }, true, false},
      {"the listener disabled",
       [](Scene&, ContactStayOnly& l) -> ContactStayOnly* {
         l.setEnabled(false);
         return nullptr;
       },
       false, false},
      {"the listener disabled and enabled again",
       [](Scene&, ContactStayOnly& l) -> ContactStayOnly* {
         l.setEnabled(false);
         l.setEnabled(true);
         return nullptr;
       },
       true, false},
      {"a second listener added", [&](Scene& s, ContactStayOnly& l) { return add(s, l.gameObject()); }, true, true},
      {"a second listener added disabled",
       [&](Scene& s, ContactStayOnly& l) {
         ContactStayOnly* second = add(s, l.gameObject());
         second->setEnabled(false);
         return second;
       },
       true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scene& scene = load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Ball", "position": [0, 0.11, 0], "components": [
         {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.11}, {"type": "ContactStayOnly"}]}
    ]})");
    frames(10);  // resting, heard every step
    ContactStayOnly& first = comp<ContactStayOnly>("Ball");
    ASSERT_GT(first.heard, 0);
    ContactStayOnly* second = k.change(scene, first);
    first.heard = 0;
    frames(5);
    EXPECT_EQ(first.heard > 0, k.firstHears);
    if (second) {
      EXPECT_EQ(second->heard > 0, k.secondHears);
    }
  }
}

TEST_F(PhysicsSceneTest, AWiderCapsuleAtRunTimeReachesFurther) {
  load(R"({"objects": [
    {"name": "Ball", "position": [0, 0.5, 0], "components": [
       {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.11}, {"type": "Recorder"}]},
    {"name": "Runner", "position": [0, 0, -0.55], "components": [
       {"type": "Rigidbody", "isKinematic": true},
       {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}]}
  ]})");
  frames(2);
  journal().clear();
  frames(2);
  EXPECT_EQ(count("Ball:contact+Runner"), 0);
  comp<CapsuleCollider>("Runner").setRadius(0.5f);
  frames(2);
  EXPECT_GE(count("Ball:contact+Runner"), 1);
}

// A player crouching, lying down or shifting his capsule against the boards keeps touching them:
// his body is resized where it stands, not made anew, so the contact goes on without a new start.
TEST_F(PhysicsSceneTest, AResizedCapsuleKeepsItsContactAndItsPlace) {
  struct Case {
    const char* name;
    void (*change)(CapsuleCollider&);
  };
  const Case cases[] = {
      {"lower", [](CapsuleCollider& c) { c.setHeight(1.2f); }},
      {"lying along z", [](CapsuleCollider& c) { c.setDirection(2); }},
      {"centre lowered", [](CapsuleCollider& c) { c.setCenter({0, 0.7f, 0}); }},
      {"thinner but still in", [](CapsuleCollider& c) { c.setRadius(0.3f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(R"({"objects": [
      {"name": "Board", "position": [0, 0.5, 2.2], "components": [{"type": "BoxCollider", "size": [4, 1, 0.2]}]},
      {"name": "Runner", "position": [0, 0, 1.8], "components": [
         {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
         {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}, {"type": "Recorder"}]}
    ]})");
    frames(2);
    ASSERT_GE(count("Runner:contact=Board"), 1);
    journal().clear();
    c.change(comp<CapsuleCollider>("Runner"));
    frames(3);
    EXPECT_EQ(count("Runner:contact+Board"), 0);
    EXPECT_EQ(count("Runner:contact-Board"), 0);
    EXPECT_EQ(count("Runner:contact=Board"), 3);
    EXPECT_EQ(obj("Runner").transform.position(), Vec3(0, 0, 1.8f));
  }
}

TEST_F(PhysicsSceneTest, SceneryMovedAtRunTimeIsMetWhereItNowStands) {
  struct Case {
    const char* name;
    const char* moved;
    Vec3 to;
  };
  const Case cases[] = {
      {"the board itself", "Stand/Board", {10, 0.5f, 2.2f}},
      {"the stand it is part of", "Stand", {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Ball", "position": [10, 0.11, 0], "components": [
         {"type": "Rigidbody", "mass": 0.43}, {"type": "SphereCollider", "radius": 0.11}, {"type": "Recorder"}]},
      {"name": "Stand", "children": [{"name": "Board", "position": [0, 0.5, 2.2],
         "components": [{"type": "BoxCollider", "size": [4, 1, 0.2]}]}]}
    ]})");
    frames(2);
    // Moved twice, a step apart: the scenery must be told of the second move as of the first.
    obj(c.moved).transform.setPosition(c.to + Vec3(20, 0, 20));
    frames(2);
    obj(c.moved).transform.setPosition(c.to);
    journal().clear();
    comp<Rigidbody>("Ball").setVelocity({0, 0, 4});
    frames(60);
    EXPECT_GE(count("Ball:contact+Board"), 1);
    EXPECT_LT(obj("Ball").transform.position().z, 2.1f);  // turned back by the board
  }
}

// The scene walks its bodies by plain pointer; a body whose object is destroyed while hooks are
// held (so it is never disabled) must still leave that walk.
TEST_F(PhysicsSceneTest, ABodyDestroyedWithoutBeingDisabledLeavesTheStep) {
  Scene& scene = load(kPhysicsPitch);
  frames(2);
  scene.holdHooks();
  scene.destroy(obj("Ball"));
  scene.releaseHooks(nullptr);
  scene.applyPendingChanges();
  frames(3);  // under the sanitizers a dangling body would be read here
  GameObject& runner = obj("Runner");
  runner.transform.setLocalPosition(runner.transform.localPosition() + Vec3(0, 0, 0.1f));
  frames(2);
  EXPECT_EQ(count("Ball:contact+Foot"), 0);
}

// A collider keeps the body it belongs to between look-ups: every change of the hierarchy above it
// (its own parent, a parent's parent, a body added in between) must be seen at the next one.
TEST_F(PhysicsSceneTest, AColliderFollowsTheBodyAboveItThroughHierarchyChanges) {
  Scene& scene = load(kPhysicsPitch);
  frames(1);
  GameObject& foot = obj("Runner/Foot");
  GameObject& holder = scene.createObject("Holder");
  auto& collider = static_cast<Collider&>(*foot.components().front());
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* body;  // the object of the body expected, or "" for none
  };
  const Step steps[] = {
      {"as loaded", [] {}, "Runner"},
      {"moved under the ball", [&] { foot.transform.setParent(&obj("Ball").transform); }, "Ball"},
      {"taken out", [&] { foot.transform.setParent(nullptr); }, ""},
      {"under a holder without a body", [&] { foot.transform.setParent(&holder.transform); }, ""},
      {"holder moved under the runner", [&] { holder.transform.setParent(&obj("Runner").transform); }, "Runner"},
      {"holder given a body of its own", [&] { scene.addComponent<Rigidbody>(holder, "Rigidbody"); }, "Holder"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Rigidbody* rb = collider.attachedRigidbody();
    EXPECT_EQ(rb, foot.getComponentInParent<Rigidbody>());
    EXPECT_EQ(rb ? rb->gameObject().name : std::string(), step.body);
    frames(1);
  }
}

}  // namespace
}  // namespace fb::test
