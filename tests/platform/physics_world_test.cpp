#include "platform/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/math.h"
#include "support/temp_dir.h"

// Readable failure messages for vectors.
namespace glm {
void PrintTo(const vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace glm

namespace fb {
namespace {

constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.11f;
constexpr float kBallMass = 0.43f;
constexpr uint64_t kGroundUser = 100;
constexpr uint64_t kBallUser = 200;
constexpr int kGroundPart = 7;
constexpr int kBallPart = 3;

ShapeDesc sphere(float radius, int part = 0, glm::vec3 center = glm::vec3(0.0f)) {
  ShapeDesc s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  s.center = center;
  s.part = part;
  return s;
}

ShapeDesc box(glm::vec3 halfExtents, int part = 0) {
  ShapeDesc s;
  s.kind = ShapeKind::Box;
  s.halfExtents = halfExtents;
  s.part = part;
  return s;
}

ShapeDesc capsule(float radius, float height, int part = 0) {
  ShapeDesc s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  s.part = part;
  return s;
}

BodyDesc bodyDesc(BodyKind kind, glm::vec3 position, std::vector<ShapeDesc> shapes, uint64_t user) {
  BodyDesc d;
  d.kind = kind;
  d.position = position;
  d.shapes = std::move(shapes);
  d.user = user;
  return d;
}

// A static slab whose top face is y = 0.
BodyId addGround(PhysicsWorld& w) {
  return w.createBody(
      bodyDesc(BodyKind::Static, {0, -0.5f, 0}, {box({30, 0.5f, 30}, kGroundPart)}, kGroundUser));
}

BodyId addBall(PhysicsWorld& w, glm::vec3 position, float radius = kBallRadius) {
  BodyDesc d = bodyDesc(BodyKind::Dynamic, position, {sphere(radius, kBallPart)}, kBallUser);
  d.mass = kBallMass;
  return w.createBody(d);
}

void stepN(PhysicsWorld& w, int steps) {
  for (int i = 0; i < steps; ++i) w.step(kDt);
}

// The first event of the last step between x and y, in either order.
const ContactEvent* contactBetween(const PhysicsWorld& w, BodyId x, BodyId y) {
  for (const ContactEvent& e : w.contacts()) {
    if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) return &e;
  }
  return nullptr;
}

// Reads an event from `self`'s side: the normal pointing towards self and
// self's velocity minus the other body's.
glm::vec3 normalTowards(const ContactEvent& e, BodyId self) {
  return e.a == self ? e.points[0].normal : -e.points[0].normal;
}
glm::vec3 velocityOf(const ContactEvent& e, BodyId self) {
  return e.a == self ? e.relativeVelocity : -e.relativeVelocity;
}

TEST(PhysicsWorld, DroppedBallSettlesOnGroundWithStartThenPersist) {
  PhysicsWorld w;
  BodyId ground = addGround(w);
  BodyId ball = addBall(w, {0, 1, 0});

  std::vector<ContactPhase> phases;
  ContactEvent start;
  for (int i = 0; i < 200; ++i) {
    w.step(kDt);
    const ContactEvent* e = contactBetween(w, ground, ball);
    if (!e) {
      ASSERT_TRUE(phases.empty()) << "contact lost at step " << i;
      continue;
    }
    if (phases.empty()) start = *e;
    phases.push_back(e->phase);
  }

  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), ContactPhase::Start);
  for (size_t i = 1; i < phases.size(); ++i) EXPECT_EQ(phases[i], ContactPhase::Persist) << i;
  EXPECT_NEAR(w.position(ball).y, kBallRadius, 1e-3f);
  EXPECT_TRUE(w.isSleeping(ball)) << "a resting contact persists while the ball sleeps";

  const ContactEvent& s = start;
  EXPECT_LT(s.a.index, s.b.index);
  EXPECT_EQ(s.a == ground ? s.userA : s.userB, kGroundUser);
  EXPECT_EQ(s.a == ball ? s.partA : s.partB, kBallPart);
  ASSERT_GE(s.pointCount, 1);
  EXPECT_NEAR(normalTowards(s, ball).y, 1.0f, 1e-3f);
  EXPECT_NEAR(s.points[0].point.y, 0.0f, 0.02f);
  EXPECT_LE(s.points[0].separation, 0.01f);
  // The impact speed of a fall from 0.89 m, give or take one step of gravity.
  float impactSpeed = std::sqrt(2 * 9.81f * (1 - kBallRadius));
  EXPECT_NEAR(velocityOf(s, ball).y, -impactSpeed, 9.81f * kDt);
}

// A kinematic player (a body capsule with part id 1 and, in front, a hands
// sphere with part id 2) is walked by setTransform into targets of every kind
// after standing still long enough for Bullet to put idle bodies to sleep.
TEST(PhysicsWorld, KinematicCapsuleStartsContactWithEveryKindOfBody) {
  enum class Target { SleepingBall, StaticPost, KinematicCapsule };
  struct Case {
    const char* name;
    Target target;
    int expectedMoverPart;  // the hands sit above the ball, so the body meets it
    int targetPart;
  };
  const Case cases[] = {
      {"sleeping ball", Target::SleepingBall, 1, kBallPart},
      {"static post", Target::StaticPost, 2, 5},
      {"kinematic capsule", Target::KinematicCapsule, 2, 1},
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    addGround(w);
    BodyId target;
    if (c.target == Target::SleepingBall) target = addBall(w, {0, kBallRadius, 0});
    if (c.target == Target::StaticPost) {
      target = w.createBody(bodyDesc(BodyKind::Static, {0, 1.2f, 0}, {box({0.06f, 1.2f, 0.06f}, 5)}, 300));
    }
    if (c.target == Target::KinematicCapsule) {
      target = w.createBody(bodyDesc(BodyKind::Kinematic, {0, 0.95f, 0}, {capsule(0.3f, 1.8f, 1)}, 300));
    }
    glm::vec3 at(-2, 0.95f, 0);
    BodyId mover = w.createBody(
        bodyDesc(BodyKind::Kinematic, at, {capsule(0.3f, 1.8f, 1), sphere(0.15f, 2, {0.45f, 0.3f, 0})}, 400));
    stepN(w, 150);
    if (c.target == Target::SleepingBall) {
      ASSERT_TRUE(w.isSleeping(target));
    }

    const ContactEvent* first = nullptr;
    ContactEvent start;
    for (int i = 0; i < 100 && !first; ++i) {
      at.x += 0.02f;
      w.setTransform(mover, at, glm::quat(1, 0, 0, 0));
      w.step(kDt);
      first = contactBetween(w, mover, target);
      if (first) start = *first;
    }
    ASSERT_TRUE(first);
    EXPECT_EQ(start.phase, ContactPhase::Start);
    EXPECT_EQ(start.a == mover ? start.partA : start.partB, c.expectedMoverPart);
    EXPECT_EQ(start.a == target ? start.partA : start.partB, c.targetPart);
    EXPECT_EQ(start.a == mover ? start.userA : start.userB, 400u);
    EXPECT_NEAR(velocityOf(start, mover).x, 1.0f, 1e-3f) << "the move's derived velocity";

    stepN(w, 30);  // the mover stopped at the first touch
    if (c.target == Target::SleepingBall) {
      EXPECT_GT(w.position(target).x, 0.05f) << "the ball was pushed";
    } else {
      EXPECT_EQ(w.position(target).x, 0.0f);
    }
  };
  for (const Case& c : cases) check(c);
}

// A static goal-mouth trigger the ball rolls through, and a keeper's dive
// trigger swept over a sleeping ball. A static post stands inside both, and
// both rest on the ground.
TEST(PhysicsWorld, TriggerReportsOneEnterAndOneExitForTheBallOnly) {
  struct Case {
    const char* name;
    BodyKind triggerKind;
    float triggerStartX;
    float triggerStepX;  // moved by setTransform each step
    glm::vec3 ballVelocity;
  };
  const Case cases[] = {
      {"ball rolls through a static trigger", BodyKind::Static, 3, 0, {4, 0, 0}},
      {"kinematic trigger sweeps over a sleeping ball", BodyKind::Kinematic, -3, 0.05f, {0, 0, 0}},
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    addGround(w);
    w.createBody(bodyDesc(BodyKind::Static, {3, 1, 0.35f}, {box({0.06f, 1, 0.06f})}, 500));
    BodyId ball = addBall(w, {0, kBallRadius, 0});
    BodyDesc td = bodyDesc(c.triggerKind, {c.triggerStartX, 1, 0}, {box({0.5f, 1, 0.5f}, 9)}, 600);
    td.trigger = true;
    BodyId trigger = w.createBody(td);
    stepN(w, 120);
    if (c.ballVelocity == glm::vec3(0.0f)) {
      ASSERT_TRUE(w.isSleeping(ball)) << "the sweep must also find a sleeping ball";
    } else {
      w.setVelocity(ball, c.ballVelocity);
    }

    std::vector<TriggerEvent> events;
    glm::vec3 triggerAt(c.triggerStartX, 1, 0);
    for (int i = 0; i < 160; ++i) {
      triggerAt.x += c.triggerStepX;
      if (c.triggerStepX != 0) w.setTransform(trigger, triggerAt, glm::quat(1, 0, 0, 0));
      w.step(kDt);
      events.insert(events.end(), w.triggers().begin(), w.triggers().end());
      for (const ContactEvent& e : w.contacts()) EXPECT_FALSE(e.a == trigger || e.b == trigger);
    }

    ASSERT_EQ(events.size(), 2u);
    for (const TriggerEvent& e : events) {
      EXPECT_EQ(e.trigger, trigger);
      EXPECT_EQ(e.other, ball);
      EXPECT_EQ(e.triggerUser, 600u);
      EXPECT_EQ(e.otherUser, kBallUser);
      EXPECT_EQ(e.triggerPart, 9);
      EXPECT_EQ(e.otherPart, kBallPart);
    }
    EXPECT_TRUE(events[0].enter);
    EXPECT_FALSE(events[1].enter);
  };
  for (const Case& c : cases) check(c);
}

// Boxes are refreshed only for the bodies that can be awake; a body that joins the world, returns
// to it, turns kinematic or is reordered by a removal must still meet the ball it walks onto.
TEST(PhysicsWorld, WalkingBodyMeetsBallAfterTheWorldChanged) {
  enum class Change { CreatedLate, ReEnabled, AfterRemoval, TurnedKinematic };
  struct Case {
    const char* name;
    Change change;
  };
  const Case cases[] = {
      {"created after the first steps", Change::CreatedLate},
      {"disabled and enabled again", Change::ReEnabled},
      {"after an earlier body was destroyed", Change::AfterRemoval},
      {"turned kinematic from dynamic", Change::TurnedKinematic},
  };
  constexpr uint64_t kWalker = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    addGround(w);
    addBall(w, {3, kBallRadius, 0});
    BodyId post = w.createBody(bodyDesc(BodyKind::Static, {-5, 1, 5}, {box({0.1f, 1, 0.1f})}, 300));
    stepN(w, 2);
    bool dynamicFirst = c.change == Change::TurnedKinematic;
    BodyDesc d = bodyDesc(dynamicFirst ? BodyKind::Dynamic : BodyKind::Kinematic, {0, 0.95f, 0},
                          {capsule(0.3f, 1.8f)}, kWalker);
    d.useGravity = false;
    BodyId walker = w.createBody(d);
    if (c.change == Change::ReEnabled) {
      stepN(w, 1);
      w.setEnabled(walker, false);
      stepN(w, 1);
      w.setEnabled(walker, true);
    }
    if (c.change == Change::AfterRemoval) w.destroyBody(post);
    if (c.change == Change::TurnedKinematic) {
      stepN(w, 1);
      w.setKinematic(walker, true);
      w.setTransform(walker, {0, 0.95f, 0}, glm::quat(1, 0, 0, 0));
    }
    stepN(w, 1);
    bool met = false;
    for (int i = 1; i <= 30 && !met; ++i) {
      w.setTransform(walker, {0.1f * static_cast<float>(i), 0.95f, 0}, glm::quat(1, 0, 0, 0));
      w.step(kDt);
      for (const ContactEvent& e : w.contacts())
        met = met || (e.phase == ContactPhase::Start && e.userA + e.userB == kWalker + kBallUser);
    }
    EXPECT_TRUE(met);
  }
}

TEST(PhysicsWorld, BallHeldKinematicThenThrownDynamic) {
  PhysicsWorld w;
  addGround(w);
  BodyId ball = addBall(w, {0, 1, 0});
  w.setKinematic(ball, true);
  ASSERT_TRUE(w.isKinematic(ball));

  glm::vec3 hand(0, 1, 0);
  for (int i = 0; i < 25; ++i) {
    hand.x += 0.02f;
    w.setTransform(ball, hand, glm::quat(1, 0, 0, 0));
    w.step(kDt);
    ASSERT_EQ(w.position(ball), hand) << "held where the hand puts it, no gravity";
  }
  EXPECT_NEAR(w.velocity(ball).x, 1.0f, 1e-3f);

  // A jump while disabled derives no velocity.
  w.setEnabled(ball, false);
  w.setTransform(ball, hand + glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0));
  w.setEnabled(ball, true);
  w.step(kDt);
  EXPECT_EQ(w.velocity(ball), glm::vec3(0.0f));

  w.setKinematic(ball, false);
  EXPECT_FALSE(w.isKinematic(ball));
  EXPECT_FALSE(w.isSleeping(ball));
  EXPECT_EQ(w.velocity(ball), glm::vec3(0.0f));
  // The impulse gives the throw velocity only if the mass came back.
  glm::vec3 thrown(5, 3, 0);
  w.addImpulse(ball, thrown * kBallMass);
  w.step(kDt);
  glm::vec3 v = w.velocity(ball);
  EXPECT_NEAR(v.x, thrown.x, 1e-4f);
  EXPECT_NEAR(v.y, thrown.y - 9.81f * kDt, 1e-4f);
  EXPECT_NEAR(w.position(ball).x, hand.x + v.x * kDt, 1e-4f);
}

TEST(PhysicsWorld, DragScalesVelocityByOneOverOnePlusDragDtEachStep) {
  struct Case {
    float drag, angularDrag;
  };
  const Case cases[] = {{0, 0}, {0.5f, 0.05f}, {4, 2}};
  constexpr int kSteps = 25;
  const glm::vec3 v0(3, 0, -1);
  const glm::vec3 w0(0, 2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drag " << c.drag << " angular " << c.angularDrag);
    PhysicsWorld w;
    BodyDesc d = bodyDesc(BodyKind::Dynamic, {0, 5, 0}, {sphere(0.2f)}, 1);
    d.useGravity = false;
    d.drag = c.drag;
    d.angularDrag = c.angularDrag;
    BodyId b = w.createBody(d);
    w.setVelocity(b, v0);
    w.setAngularVelocity(b, w0);
    stepN(w, kSteps);
    float linear = std::pow(1 / (1 + c.drag * kDt), float(kSteps));
    float angular = std::pow(1 / (1 + c.angularDrag * kDt), float(kSteps));
    EXPECT_NEAR(w.velocity(b).x, v0.x * linear, 1e-5f);
    EXPECT_NEAR(w.velocity(b).z, v0.z * linear, 1e-5f);
    EXPECT_NEAR(w.angularVelocity(b).y, w0.y * angular, 1e-5f);
  }
}

TEST(PhysicsWorld, ImpulseAndForceChangeVelocityByMass) {
  struct Case {
    float createMass;
    float setMass;  // 0: keep
  };
  const Case cases[] = {{kBallMass, 0}, {1, 5}, {80, 0}};
  const glm::vec3 impulse(1, 2, -0.5f);
  const glm::vec3 force(10, 0, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mass " << c.createMass << " -> " << c.setMass);
    PhysicsWorld w;
    BodyDesc d = bodyDesc(BodyKind::Dynamic, {0, 5, 0}, {sphere(0.2f)}, 1);
    d.useGravity = false;
    d.mass = c.createMass;
    BodyId b = w.createBody(d);
    if (c.setMass > 0) w.setMass(b, c.setMass);
    float m = c.setMass > 0 ? c.setMass : c.createMass;
    EXPECT_EQ(w.mass(b), m);

    w.addImpulse(b, impulse);
    glm::vec3 dv = impulse / m;
    EXPECT_NEAR(w.velocity(b).x, dv.x, 1e-6f) << "at once, before any step";
    EXPECT_NEAR(w.velocity(b).y, dv.y, 1e-6f);

    w.setVelocity(b, glm::vec3(0.0f));
    w.addForce(b, force);
    w.step(kDt);
    EXPECT_NEAR(w.velocity(b).x, force.x / m * kDt, 1e-6f);
    EXPECT_NEAR(w.velocity(b).z, force.z / m * kDt, 1e-6f);
    glm::vec3 afterForce = w.velocity(b);
    w.step(kDt);
    EXPECT_EQ(w.velocity(b), afterForce) << "a force lasts one step";
  }
}

// A kinematic player capsule (radius 0.3) stands 0.14 m short of a post.
TEST(PhysicsWorld, SetShapeStartsAndEndsContacts) {
  struct Case {
    const char* name;
    ShapeDesc shape;
    bool touches;
  };
  ShapeDesc wider = capsule(0.45f, 1.8f, 1);
  ShapeDesc shifted = capsule(0.3f, 1.8f, 1);
  shifted.center = {0.2f, 0, 0};
  ShapeDesc lying = capsule(0.3f, 1.8f, 1);
  lying.axis = 0;
  ShapeDesc narrower = capsule(0.2f, 1.8f, 1);
  const Case cases[] = {
      {"wider", wider, true},
      {"centre shifted", shifted, true},
      {"lying along x", lying, true},
      {"narrower", narrower, false},
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    BodyId post = w.createBody(bodyDesc(BodyKind::Static, {0.5f, 1.2f, 0}, {box({0.06f, 1.2f, 0.06f})}, 1));
    BodyId player = w.createBody(bodyDesc(BodyKind::Kinematic, {0, 1.2f, 0}, {capsule(0.3f, 1.8f, 1)}, 2));
    stepN(w, 5);
    ASSERT_FALSE(contactBetween(w, post, player));

    w.setShape(player, 0, c.shape);
    w.step(kDt);
    const ContactEvent* e = contactBetween(w, post, player);
    EXPECT_EQ(e != nullptr, c.touches);
    if (e) {
      EXPECT_EQ(e->phase, ContactPhase::Start);
    }

    w.setShape(player, 0, capsule(0.3f, 1.8f, 1));
    w.step(kDt);
    e = contactBetween(w, post, player);
    EXPECT_EQ(e != nullptr, c.touches);
    if (e) {
      EXPECT_EQ(e->phase, ContactPhase::End);
    }
  };
  for (const Case& c : cases) check(c);
}

TEST(PhysicsWorld, SetShapeKeepsAContactThatStillTouches) {
  PhysicsWorld w;
  BodyId ground = addGround(w);
  BodyId ball = addBall(w, {0, kBallRadius, 0});
  stepN(w, 10);
  w.setShape(ball, 0, sphere(0.15f, kBallPart));
  for (int i = 0; i < 50; ++i) {
    w.step(kDt);
    const ContactEvent* e = contactBetween(w, ground, ball);
    ASSERT_TRUE(e) << i;
    ASSERT_EQ(e->phase, ContactPhase::Persist) << i;
  }
  EXPECT_NEAR(w.position(ball).y, 0.15f, 1e-3f);
}

TEST(PhysicsWorld, DestroyOrDisableEndsContactsInTheNextStep) {
  auto check = [](bool destroy) {
    SCOPED_TRACE(destroy ? "destroy" : "disable");
    PhysicsWorld w;
    BodyId ground = addGround(w);
    BodyId ball = addBall(w, {0, kBallRadius, 0});
    stepN(w, 10);
    if (destroy) w.destroyBody(ball);
    if (!destroy) w.setEnabled(ball, false);
    w.step(kDt);

    ASSERT_EQ(w.contacts().size(), 1u);
    const ContactEvent& end = w.contacts()[0];
    EXPECT_EQ(end.phase, ContactPhase::End);
    EXPECT_TRUE((end.a == ground && end.b == ball) || (end.a == ball && end.b == ground));
    EXPECT_EQ(end.a == ball ? end.userA : end.userB, kBallUser);
    EXPECT_EQ(end.pointCount, 0);
    glm::vec3 kept = w.position(ball);
    stepN(w, 20);
    EXPECT_TRUE(w.contacts().empty());
    if (destroy) return;

    EXPECT_EQ(w.position(ball), kept) << "a disabled body keeps its state";
    w.setEnabled(ball, true);
    w.step(kDt);
    const ContactEvent* again = contactBetween(w, ground, ball);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->phase, ContactPhase::Start);
  };
  for (bool destroy : {true, false}) check(destroy);
}

TEST(PhysicsWorld, StaleIdsAreIgnored) {
  PhysicsWorld w;
  BodyId old = addBall(w, {0, 1, 0});
  w.destroyBody(old);
  BodyId fresh = addBall(w, {5, 1, 0});
  ASSERT_EQ(fresh.index, old.index) << "the slot is reused, only the generation differs";

  for (BodyId stale : {old, BodyId{}}) {
    EXPECT_FALSE(w.alive(stale));
    w.setTransform(stale, {9, 9, 9}, glm::quat(1, 0, 0, 0));
    w.setVelocity(stale, {1, 1, 1});
    w.addImpulse(stale, {1, 1, 1});
    w.setKinematic(stale, true);
    w.setMass(stale, 3);
    w.setShape(stale, 0, sphere(1));
    w.setEnabled(stale, false);
    w.sleep(stale);
    w.destroyBody(stale);
    EXPECT_EQ(w.position(stale), glm::vec3(0.0f));
    EXPECT_EQ(w.velocity(stale), glm::vec3(0.0f));
    EXPECT_EQ(w.mass(stale), 0.0f);
    EXPECT_FALSE(w.isKinematic(stale));
  }
  EXPECT_TRUE(w.alive(fresh));
  EXPECT_EQ(w.position(fresh), glm::vec3(5, 1, 0));
  EXPECT_EQ(w.velocity(fresh), glm::vec3(0.0f));
  EXPECT_FALSE(w.isKinematic(fresh));
  EXPECT_EQ(w.mass(fresh), kBallMass);
  EXPECT_TRUE(w.enabled(fresh));

  // The batch call looks its ids up on its own: each unusable one is skipped, the rest placed.
  BodyId beyond{fresh.index + 5, 1};
  BodyPose poses[] = {{old, {9, 9, 9}, glm::quat(1, 0, 0, 0)},
                      {BodyId{}, {9, 9, 9}, glm::quat(1, 0, 0, 0)},
                      {beyond, {9, 9, 9}, glm::quat(1, 0, 0, 0)},
                      {fresh, {6, 1, 0}, glm::quat(1, 0, 0, 0)}};
  w.setTransforms(poses, 4);
  EXPECT_FALSE(poses[0].placed || poses[1].placed || poses[2].placed);
  EXPECT_TRUE(poses[3].placed);
  EXPECT_EQ(w.position(fresh), glm::vec3(6, 1, 0));
}

// Ground, a goal frame, a bouncing ball that gets kicked and a player who
// runs through it.
struct Script {
  PhysicsWorld w;
  BodyId ball, player;
  std::vector<size_t> eventCounts;

  Script() {
    addGround(w);
    w.createBody(bodyDesc(BodyKind::Static, {6, 1.2f, 0}, {box({0.06f, 1.2f, 2})}, 1));
    BodyDesc b = bodyDesc(BodyKind::Dynamic, {0, 1.5f, 0}, {sphere(kBallRadius)}, 2);
    b.bounciness = 0.6f;
    b.drag = 0.1f;
    ball = w.createBody(b);
    player = w.createBody(bodyDesc(BodyKind::Kinematic, {-3, 0.95f, 0.1f}, {capsule(0.3f, 1.8f)}, 3));
  }

  void run(int step) {
    if (step == 40) w.addImpulse(ball, {4, 1.5f, 0.3f});
    if (step == 41) w.addTorque(ball, {0, 0.2f, 0.1f});
    float x = -3 + 0.04f * static_cast<float>(step);
    w.setTransform(player, {x, 0.95f, 0.1f + 0.3f * std::sin(0.05f * static_cast<float>(step))},
                   glm::quat(1, 0, 0, 0));
    w.step(kDt);
    eventCounts.push_back(w.contacts().size());
  }
};

TEST(PhysicsWorld, SameScriptGivesBitIdenticalResults) {
  Script first, second;
  for (int i = 0; i < 400; ++i) {
    first.run(i);
    second.run(i);
  }
  EXPECT_GT(first.w.position(first.ball).x, 2.0f) << "the script moves the ball";
  EXPECT_EQ(first.w.position(first.ball), second.w.position(second.ball));
  EXPECT_EQ(first.w.rotation(first.ball), second.w.rotation(second.ball));
  EXPECT_EQ(first.w.velocity(first.ball), second.w.velocity(second.ball));
  EXPECT_EQ(first.eventCounts, second.eventCounts);
}

// Without CCD every case ends up behind the 0.1 m wall at x = 0: the steps
// jump over it, or land so deep that the contact pushes the ball through.
TEST(PhysicsWorld, FastBallDoesNotTunnelThroughThinWall) {
  struct Case {
    float radius, speed, startX;
  };
  const Case cases[] = {{0.11f, 30, -2.0f}, {0.11f, 30, -2.2f}, {0.2f, 30, -1.65f}, {0.11f, 45, -2.0f}};
  auto check = [&](const Case& c) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " speed " << c.speed << " from " << c.startX);
    PhysicsWorld w;
    BodyId wall = w.createBody(bodyDesc(BodyKind::Static, {0, 1, 0}, {box({0.05f, 2, 2})}, 1));
    BodyDesc d = bodyDesc(BodyKind::Dynamic, {c.startX, 1, 0}, {sphere(c.radius)}, 2);
    d.useGravity = false;
    BodyId ball = w.createBody(d);
    w.setVelocity(ball, {c.speed, 0, 0});
    bool hit = false;
    for (int i = 0; i < 30; ++i) {
      w.step(kDt);
      ASSERT_LT(w.position(ball).x, 0.0f) << "passed the wall at step " << i;
      hit = hit || contactBetween(w, wall, ball);
    }
    EXPECT_TRUE(hit);
  };
  for (const Case& c : cases) check(c);
}

// Fast shots take the CCD path, which must not lose the bounce.
TEST(PhysicsWorld, ReboundSpeedUsesTheAverageBounciness) {
  struct Case {
    float ball, wall, speed;
  };
  const Case cases[] = {{0.6f, 0.6f, 10}, {0.8f, 0, 30}, {0, 0, 30}, {0.5f, 0.5f, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bounciness " << c.ball << " and " << c.wall << " at " << c.speed);
    PhysicsWorld w;
    BodyDesc wall = bodyDesc(BodyKind::Static, {0, 1, 0}, {box({0.05f, 2, 2})}, 1);
    wall.bounciness = c.wall;
    w.createBody(wall);
    BodyDesc d = bodyDesc(BodyKind::Dynamic, {-2, 1, 0}, {sphere(kBallRadius)}, 2);
    d.useGravity = false;
    d.bounciness = c.ball;
    BodyId ball = w.createBody(d);
    w.setVelocity(ball, {c.speed, 0, 0});
    stepN(w, 40);
    EXPECT_NEAR(w.velocity(ball).x, -c.speed * (c.ball + c.wall) / 2, 0.1f);
  }
}

TEST(PhysicsWorld, RaycastReportsPartsAndSkipsTriggersAndTheIgnoredBody) {
  PhysicsWorld w;
  BodyId ground = addGround(w);
  BodyId ball = addBall(w, {0, kBallRadius, 0});
  BodyDesc td = bodyDesc(BodyKind::Static, {0, 2, 0}, {box(glm::vec3(1))}, 3);
  td.trigger = true;
  w.createBody(td);
  BodyId keeper = w.createBody(bodyDesc(BodyKind::Kinematic, {3, 0.95f, 0},
                                        {capsule(0.3f, 1.8f, 1), sphere(0.15f, 2, {0.45f, 0.3f, 0})}, 4));

  RayHit hit;
  ASSERT_TRUE(w.raycast({0, 5, 0}, {0, -2, 0}, 10, hit));
  EXPECT_EQ(hit.body, ball);
  EXPECT_NEAR(hit.distance, 5 - 2 * kBallRadius, 1e-3f);

  ASSERT_TRUE(w.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, ball));
  EXPECT_EQ(hit.body, ground);
  EXPECT_EQ(hit.user, kGroundUser);
  EXPECT_EQ(hit.part, kGroundPart);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

  ASSERT_TRUE(w.raycast({3.45f, 5, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.body, keeper);
  EXPECT_EQ(hit.part, 2) << "the hands";
  EXPECT_NEAR(hit.point.y, 0.95f + 0.3f + 0.15f, 1e-3f);

  EXPECT_FALSE(w.raycast({0, 5, 0}, {0, 1, 0}, 10, hit));
}

// Poses handed over together leave the moving bodies' boxes to the next step; a ray cast before
// it still finds every body where it now stands, and none where it stood.
TEST(PhysicsWorld, ARayCastBeforeTheStepSeesBodiesPlacedTogether) {
  struct Case {
    const char* name;
    BodyKind kind;
    bool disableAfter;  // disabled between the hand-over and the ray cast
  };
  const Case cases[] = {
      {"kinematic", BodyKind::Kinematic, false},
      {"dynamic", BodyKind::Dynamic, false},
      {"static", BodyKind::Static, false},
      {"kinematic, then disabled", BodyKind::Kinematic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    BodyDesc d = bodyDesc(c.kind, {0, 1, 0}, {box({0.5f, 0.5f, 0.5f})}, 9);
    d.useGravity = false;
    BodyId moved = w.createBody(d);
    BodyId walker = w.createBody(bodyDesc(BodyKind::Kinematic, {-6, 1, 0}, {capsule(0.3f, 1.8f)}, 8));
    w.step(kDt);
    BodyPose poses[] = {{moved, {10, 1, 0}, glm::quat(1, 0, 0, 0)}, {walker, {-6, 1, 4}, glm::quat(1, 0, 0, 0)}};
    w.setTransforms(poses, 2);
    ASSERT_TRUE(poses[0].placed && poses[1].placed);
    if (c.disableAfter) w.setEnabled(moved, false);
    RayHit hit;
    EXPECT_FALSE(w.raycast({0, 1, -5}, {0, 0, 1}, 10, hit)) << "nothing is left where the box stood";
    EXPECT_EQ(w.raycast({10, 1, -5}, {0, 0, 1}, 10, hit), !c.disableAfter);
    if (!c.disableAfter) {
      EXPECT_EQ(hit.body, moved);
      EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
    ASSERT_TRUE(w.raycast({-6, 1, 10}, {0, 0, -1}, 10, hit));
    EXPECT_EQ(hit.body, walker);
    EXPECT_NEAR(hit.distance, 5.7f, 1e-3f);
    w.step(kDt);
    EXPECT_EQ(w.raycast({10, 1, -5}, {0, 0, 1}, 10, hit), !c.disableAfter);
  }
}

TEST(PhysicsWorld, UnusableDescriptionsAreRejectedWithOneLogLine) {
  BodyDesc noShapes = bodyDesc(BodyKind::Dynamic, {}, {}, 1);
  BodyDesc flatSphere = bodyDesc(BodyKind::Static, {}, {sphere(0)}, 1);
  BodyDesc badAxis = bodyDesc(BodyKind::Kinematic, {}, {capsule(0.3f, 1.8f)}, 1);
  badAxis.shapes[0].axis = 3;
  BodyDesc massless = bodyDesc(BodyKind::Dynamic, {}, {sphere(0.1f)}, 1);
  massless.mass = 0;
  BodyDesc inverted = bodyDesc(BodyKind::Static, {}, {box({1, -1, 1})}, 1);
  BodyDesc nanPose = bodyDesc(BodyKind::Static, {NAN, 0, 0}, {sphere(1)}, 1);
  for (const BodyDesc& d : {noShapes, flatSphere, badAxis, massless, inverted, nanPose}) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    PhysicsWorld w;
    BodyId id = w.createBody(d);
    setLogSink(previous);
    EXPECT_FALSE(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("createBody"), std::string::npos) << lines[0];
  }
}

// Poses handed over together land exactly where one by one they would, and the unusable ones
// (not finite, no rotation, a rotation too long to square) are refused with a log line each and
// leave the body where it was.
TEST(PhysicsWorld, PosesHandedOverTogetherActAsOneByOne) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    glm::vec3 position;
    glm::quat rotation;
    bool usable;
  };
  const Case cases[] = {
      {{1, 0.95f, -2}, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)), true},
      {{-0.0f, 3, 1e6f}, glm::quat(-2, 0, 1e-3f, -0.0f), true},  // not unit, long way off
      {{0, 0, 0}, glm::quat(1e18f, 0, 0, 1e18f), true},
      {{NAN, 1, 0}, glm::quat(1, 0, 0, 0), false},
      {{0, -inf, 0}, glm::quat(1, 0, 0, 0), false},
      {{0, 1, inf}, glm::quat(1, 0, 0, 0), false},
      {{3e38f, -3e38f, 3e38f}, glm::quat(1, 0, 0, 0), true},  // far, but finite
      {{0, 1, 0}, glm::quat(1, 0, inf, 0), false},
      {{0, 1, 0}, glm::quat(NAN, 0, 0, 0), false},
      {{0, 1, 0}, glm::quat(0, 0, 0, 0), false},
      {{0, 1, 0}, glm::quat(3e19f, 0, 0, 0), false},  // its square overflows
  };
  // A player's capsule above its feet (placed by a shift), a ball, and a box trigger.
  auto populate = [](PhysicsWorld& w) {
    std::vector<BodyId> ids;
    BodyDesc player = bodyDesc(BodyKind::Kinematic, {0, 0, 0}, {capsule(0.3f, 1.8f)}, 1);
    player.shapes[0].center = {0, 0.9f, 0};
    ids.push_back(w.createBody(player));
    ids.push_back(addBall(w, {2, 1, 0}));
    BodyDesc trigger = bodyDesc(BodyKind::Kinematic, {0, 1, 3}, {box({1, 1, 1})}, 3);
    trigger.trigger = true;
    ids.push_back(w.createBody(trigger));
    return ids;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.rotation.w);
    PhysicsWorld single, together;
    std::vector<BodyId> a = populate(single), b = populate(together);
    std::vector<BodyPose> poses;
    test::LogCapture singleLog;
    for (BodyId id : a) EXPECT_EQ(single.setTransform(id, c.position, c.rotation), c.usable);
    test::LogCapture togetherLog;
    for (BodyId id : b) poses.push_back({id, c.position, c.rotation});
    poses.push_back({BodyId{}, c.position, c.rotation});  // an empty id is passed over
    together.setTransforms(poses.data(), poses.size());
    EXPECT_EQ(togetherLog.lines.size(), singleLog.lines.size());
    EXPECT_EQ(togetherLog.lines.size(), c.usable ? 0u : a.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(poses[i].placed, c.usable);
      glm::vec3 p = together.position(b[i]);
      glm::quat q = together.rotation(b[i]);
      EXPECT_TRUE(sameBits(p, single.position(a[i])));
      EXPECT_TRUE(sameBits(q, single.rotation(a[i])));
      const glm::vec3 created[] = {{0, 0, 0}, {2, 1, 0}, {0, 1, 3}};
      if (!c.usable) {
        EXPECT_EQ(p, created[i]);
      }
    }
    EXPECT_FALSE(poses.back().placed);
    single.step(kDt);
    together.step(kDt);
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(sameBits(together.position(b[i]), single.position(a[i])));
      EXPECT_TRUE(sameBits(together.velocity(b[i]), single.velocity(a[i])));
      EXPECT_TRUE(sameBits(together.angularVelocity(b[i]), single.angularVelocity(a[i])));
    }
  }
}

// The batch call builds the basis only when a body's rotation changes; a run that keeps one
// rotation while the bodies move, change shape and kind, and get an unusable pose must leave every
// pose, velocity and Bullet frame (seen by a ray) as placing each pose alone does.
TEST(PhysicsWorld, PosesThatKeepTheirRotationPlaceAsTheyDoAlone) {
  const glm::quat turn = 2.0f * glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 1, 0)));  // not unit
  auto populate = [](PhysicsWorld& w) {
    BodyDesc player = bodyDesc(BodyKind::Kinematic, {0, 0, 0}, {capsule(0.3f, 1.8f)}, 1);
    player.shapes[0].center = {0, 0.9f, 0};
    BodyDesc tilted = bodyDesc(BodyKind::Kinematic, {4, 0, 0}, {capsule(0.3f, 1.2f)}, 2);
    tilted.shapes[0].center = {0, 0.5f, 0.2f};
    tilted.shapes[0].rotation = glm::angleAxis(0.5f, glm::vec3(1, 0, 0));
    BodyDesc wall = bodyDesc(BodyKind::Static, {-4, 1, 0}, {box({0.5f, 1, 0.5f})}, 3);
    return std::vector<BodyId>{w.createBody(player), w.createBody(tilted), w.createBody(wall)};
  };
  PhysicsWorld single, together;
  std::vector<BodyId> a = populate(single), b = populate(together);
  ShapeDesc turned = capsule(0.25f, 1.4f);
  turned.center = {0.1f, 0.7f, 0};
  turned.rotation = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    if (i == 3) {  // a new shift, turned: the Bullet frame turns with it
      single.setShape(a[0], 0, turned);
      together.setShape(b[0], 0, turned);
    }
    if (i == 5 || i == 7) {  // dynamic for two steps, then kinematic again
      single.setKinematic(a[1], i == 7);
      together.setKinematic(b[1], i == 7);
    }
    glm::vec3 step(0.1f * static_cast<float>(i), 0, 0.05f * static_cast<float>(i));
    // An unusable pose keeps the last one.
    const float inf = std::numeric_limits<float>::infinity();
    glm::vec3 shift = i == 9 ? glm::vec3(NAN, 0, 0) : i == 10 ? glm::vec3(0, 0, -inf) : step;
    std::vector<BodyPose> poses;
    test::LogCapture singleLog;
    const glm::vec3 home[] = {{0, 0, 0}, {4, 0, 0}, {-4, 1, 0}};
    for (size_t k = 0; k < a.size(); ++k) single.setTransform(a[k], home[k] + shift, turn);
    test::LogCapture togetherLog;
    for (size_t k = 0; k < b.size(); ++k) poses.push_back({b[k], home[k] + shift, turn});
    together.setTransforms(poses.data(), poses.size());
    EXPECT_EQ(togetherLog.lines.size(), singleLog.lines.size());
    EXPECT_EQ(togetherLog.lines.size(), i == 9 || i == 10 ? a.size() : 0u);
    auto same = [&](const char* what) {
      SCOPED_TRACE(what);
      for (size_t k = 0; k < a.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(sameBits(together.position(b[k]), single.position(a[k])));
        EXPECT_TRUE(sameBits(together.rotation(b[k]), single.rotation(a[k])));
        EXPECT_TRUE(sameBits(together.velocity(b[k]), single.velocity(a[k])));
        EXPECT_TRUE(sameBits(together.angularVelocity(b[k]), single.angularVelocity(a[k])));
        glm::vec3 from = home[k] + step + glm::vec3(0.05f, 0.6f, -5);
        RayHit hitA, hitB;
        bool hitSingle = single.raycast(from, {0, 0, 1}, 10, hitA);
        ASSERT_EQ(together.raycast(from, {0, 0, 1}, 10, hitB), hitSingle);
        ASSERT_TRUE(hitSingle);
        EXPECT_TRUE(sameBits(hitB.point, hitA.point));
        EXPECT_TRUE(sameBits(hitB.normal, hitA.normal));
      }
    };
    same("placed");
    single.step(kDt);
    together.step(kDt);
    same("stepped");
  }
}

// A turned body placed by a shift whose shape moves keeps the Bullet frame it entered the last step
// with where placing each pose alone would: the next move, which Bullet's solver reads where a ball
// touches the body, leaves the ball with the same bits.
TEST(PhysicsWorld, AShapeChangeOfATurnedBodyMovesItAsPlacingAloneDoes) {
  auto populate = [](PhysicsWorld& w) {
    BodyDesc player = bodyDesc(BodyKind::Kinematic, {0, 0, 0}, {capsule(0.3f, 1.8f)}, 1);
    player.shapes[0].center = {0, 0.9f, 0};
    BodyDesc ball = bodyDesc(BodyKind::Dynamic, {0.32f, 1.1f, 0.15f}, {sphere(kBallRadius)}, 2);
    ball.mass = kBallMass;
    ball.useGravity = false;
    return std::pair{w.createBody(player), w.createBody(ball)};
  };
  PhysicsWorld single, together;
  auto [playerA, ballA] = populate(single);
  auto [playerB, ballB] = populate(together);
  ShapeDesc leaning = capsule(0.3f, 1.8f);
  leaning.center = {0.15f, 1.0f, 0.1f};
  const glm::vec3 axis = glm::normalize(glm::vec3(0.2f, 1, 0.1f));
  bool touched = false;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    if (i == 3) {
      single.setShape(playerA, 0, leaning);
      together.setShape(playerB, 0, leaning);
    }
    glm::quat turn = glm::angleAxis(0.2f + 0.3f * static_cast<float>(i), axis);
    glm::vec3 at(0.02f * static_cast<float>(i), 0, 0.01f * static_cast<float>(i));
    single.setTransform(playerA, at, turn);
    BodyPose pose{playerB, at, turn};
    together.setTransforms(&pose, 1);
    single.step(kDt);
    together.step(kDt);
    touched = touched || contactBetween(single, playerA, ballA) != nullptr;
    EXPECT_TRUE(sameBits(together.position(ballB), single.position(ballA)));
    EXPECT_TRUE(sameBits(together.velocity(ballB), single.velocity(ballA)));
    EXPECT_TRUE(sameBits(together.angularVelocity(ballB), single.angularVelocity(ballA)));
  }
  EXPECT_TRUE(touched);
}

// A trigger kept out of Bullet reports a lone sphere exactly when Bullet's own trigger would:
// the same enter and exit events in the same steps.
TEST(PhysicsWorld, ASpheresOnlyTriggerReportsTheBallInTheStepsBulletWould) {
  struct Case {
    const char* name;
    glm::vec3 ballAt;
    glm::vec3 velocity;
    bool gravity;
    int events;  // enters and exits expected
    // At step 50 the trigger is moved to `moveTo` and its box given `grownTo` half extents (when
    // not zero): the world's own test must follow it there.
    glm::vec3 moveTo{3, 1, 0};
    glm::vec3 grownTo{0.0f};
  };
  const Case cases[] = {
      {"rolls through", {0, kBallRadius, 0}, {4, 0, 0}, true, 2},
      {"clips the rounded top corner", {0, 2.05f, 0.55f}, {3, 0, 0}, false, 2},
      {"shot through fast", {0, 1, 0.2f}, {25, 0, 0}, false, 2},
      {"dropped inside, rests there", {3, 1, 0}, {0, 0, 0}, true, 1},
      {"passes beside it", {0, kBallRadius, 0.65f}, {4, 0, 0}, true, 0},
      {"grazes the side face", {0, kBallRadius, 0.5f + kBallRadius - 0.002f}, {4, 0, 0}, true, 2},
      {"moved onto a resting ball", {8, kBallRadius, 0}, {0, 0, 0}, true, 1, {8, 1, 0}},
      {"moved off a resting ball", {3, kBallRadius, 0}, {0, 0, 0}, true, 2, {8, 1, 0}},
      {"grown over a resting ball", {4.2f, kBallRadius, 0}, {0, 0, 0}, true, 1, {3, 1, 0}, {1.5f, 1, 0.5f}},
  };
  auto run = [](const Case& c, bool spheresOnly) {
    PhysicsWorld w;
    addGround(w);
    BodyId ball = addBall(w, c.ballAt);
    w.setUseGravity(ball, c.gravity);
    w.setVelocity(ball, c.velocity);
    BodyDesc td = bodyDesc(BodyKind::Static, {3, 1, 0}, {box({0.5f, 1, 0.5f}, 9)}, 600);
    td.trigger = true;
    td.spheresOnly = spheresOnly;
    BodyId trigger = w.createBody(td);
    std::vector<std::tuple<int, bool, uint64_t, int>> events;
    for (int i = 0; i < 200; ++i) {
      if (i == 50) {
        w.setTransform(trigger, c.moveTo, glm::quat(1, 0, 0, 0));
        if (c.grownTo != glm::vec3(0.0f)) w.setShape(trigger, 0, box(c.grownTo, 9));
      }
      w.step(kDt);
      for (const TriggerEvent& e : w.triggers()) events.emplace_back(i, e.enter, e.otherUser, e.otherPart);
    }
    return events;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bullet = run(c, false);
    EXPECT_EQ(bullet.size(), static_cast<size_t>(c.events));
    EXPECT_EQ(run(c, true), bullet);
  }
}

TEST(PhysicsWorld, ASpheresOnlyTriggerIgnoresOtherShapesAndRefusesWhatItCannotTest) {
  PhysicsWorld w;
  BodyDesc td = bodyDesc(BodyKind::Static, {0, 1, 0}, {box({0.5f, 1, 0.5f})}, 600);
  td.trigger = true;
  td.spheresOnly = true;
  w.createBody(td);
  BodyDesc runner = bodyDesc(BodyKind::Kinematic, {-2, 1, 0}, {capsule(0.35f, 1.8f)}, 700);
  BodyId capsuleId = w.createBody(runner);
  for (int i = 0; i < 40; ++i) {
    w.setTransform(capsuleId, {-2 + 0.1f * static_cast<float>(i), 1, 0}, glm::quat(1, 0, 0, 0));
    w.step(kDt);
    EXPECT_TRUE(w.triggers().empty());
  }

  BodyDesc kinematic = td;
  kinematic.kind = BodyKind::Kinematic;
  BodyDesc turned = td;
  turned.shapes[0].rotation = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  BodyDesc ballShaped = td;
  ballShaped.shapes[0] = sphere(1);
  for (const BodyDesc& d : {kinematic, turned, ballShaped}) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    PhysicsWorld plain;
    BodyId id = plain.createBody(d);
    setLogSink(previous);
    EXPECT_TRUE(id);  // made as an ordinary trigger
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("spheresOnly"), std::string::npos) << lines[0];
  }
}

TEST(PhysicsWorld, MovedInLastStepIsTrueOnlyForAwakeDynamicBodies) {
  PhysicsWorld w;
  BodyId ground = addGround(w);
  BodyId rolling = addBall(w, {0, kBallRadius, 0});
  BodyId asleep = addBall(w, {2, kBallRadius, 0});
  BodyId carried = w.createBody(bodyDesc(BodyKind::Kinematic, {4, 1, 0}, {capsule(0.35f, 1.8f)}, 700));
  w.step(kDt);
  w.setVelocity(rolling, {1, 0, 0});
  w.sleep(asleep);
  w.step(kDt);
  EXPECT_TRUE(w.movedInLastStep(rolling));
  EXPECT_FALSE(w.movedInLastStep(asleep));
  EXPECT_FALSE(w.movedInLastStep(carried));
  EXPECT_FALSE(w.movedInLastStep(ground));
  EXPECT_FALSE(w.movedInLastStep(BodyId{}));
  // A body disabled, or made kinematic, after it moved did not move in the next step.
  w.setEnabled(rolling, false);
  w.setVelocity(asleep, {1, 0, 0});
  w.step(kDt);
  EXPECT_FALSE(w.movedInLastStep(rolling));
  ASSERT_TRUE(w.movedInLastStep(asleep));
  w.setKinematic(asleep, true);
  w.step(kDt);
  EXPECT_FALSE(w.movedInLastStep(asleep));
}

// A body Bullet does not move with one shape off its origin (a player's capsule above its feet)
// behaves as that shape placed at its centre: the ball meets it in the same steps at the same
// points with the same relative velocity, and the body keeps the pose and the velocity of its
// origin.
TEST(PhysicsWorld, AnOffsetShapeOfAnUnmovedBodyActsAsTheShapeAtItsCentre) {
  struct Case {
    const char* name;
    BodyKind kind;
    ShapeDesc shape;
    glm::vec3 center;
    float ballSpeed;  // along x, towards the body
  };
  const Case cases[] = {
      {"walking capsule", BodyKind::Kinematic, capsule(0.35f, 1.8f, 4), {0, 0.9f, 0}, -1},
      {"static box", BodyKind::Static, box({0.2f, 0.5f, 1}, 4), {0.3f, 0.5f, -0.2f}, 2},
  };
  const glm::quat turned = glm::angleAxis(0.4f, glm::vec3(0, 1, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld offset, centred;
    ShapeDesc placed = c.shape;
    placed.center = c.center;
    auto poseAt = [&](int step) {
      float t = static_cast<float>(step);
      bool walks = c.kind == BodyKind::Kinematic;
      glm::vec3 at(walks ? -1.5f + 0.03f * t : 0.6f, 0, 0);
      glm::quat q = walks ? glm::angleAxis(0.01f * t, glm::vec3(0, 1, 0)) * turned : turned;
      return std::pair(at, q);
    };
    BodyId ball[2], body[2];
    PhysicsWorld* worlds[2] = {&offset, &centred};
    for (int k = 0; k < 2; ++k) {
      addGround(*worlds[k]);
      ball[k] = addBall(*worlds[k], {0, 0.6f, 0.1f});
      worlds[k]->setVelocity(ball[k], {c.ballSpeed, 0, 0});
    }
    auto [at0, q0] = poseAt(0);
    BodyDesc d = bodyDesc(c.kind, at0, {placed}, 400);
    d.rotation = q0;
    body[0] = offset.createBody(d);
    d.position = at0 + q0 * c.center;
    d.shapes = {c.shape};
    body[1] = centred.createBody(d);
    int touches = 0;
    for (int i = 1; i <= 80; ++i) {
      auto [at, q] = poseAt(i);
      if (c.kind == BodyKind::Kinematic) {
        offset.setTransform(body[0], at, q);
        centred.setTransform(body[1], at + q * c.center, q);
      }
      offset.step(kDt);
      centred.step(kDt);
      ASSERT_EQ(offset.contacts().size(), centred.contacts().size()) << "step " << i;
      for (size_t e = 0; e < offset.contacts().size(); ++e) {
        const ContactEvent& x = offset.contacts()[e];
        const ContactEvent& y = centred.contacts()[e];
        EXPECT_EQ(x.phase, y.phase);
        EXPECT_EQ(x.partB, y.partB);
        if (x.pointCount == 0) continue;
        ++touches;
        EXPECT_LT(glm::length(x.points[0].point - y.points[0].point), 1e-4f) << "step " << i;
        EXPECT_LT(glm::length(x.relativeVelocity - y.relativeVelocity), 1e-4f) << "step " << i;
      }
      EXPECT_LT(glm::length(offset.position(ball[0]) - centred.position(ball[1])), 1e-4f) << "step " << i;
      auto [now, qNow] = c.kind == BodyKind::Kinematic ? poseAt(i) : poseAt(0);
      EXPECT_EQ(offset.position(body[0]), now);
      EXPECT_EQ(offset.rotation(body[0]), centred.rotation(body[1]));
      if (c.kind == BodyKind::Kinematic) {
        EXPECT_NEAR(offset.velocity(body[0]).x, 1.5f, 1e-3f);
      }
    }
    EXPECT_GT(touches, 0) << "the ball met the body";
  }
}

// Turning dynamic and back, or taking a new offset, keeps the body where it was and reads as no
// move: the next step gives it no velocity.
TEST(PhysicsWorld, AnOffsetShapeKeepsItsBodysPoseThroughKindAndShapeChanges) {
  PhysicsWorld w;
  const glm::vec3 at(1, 0, 2);
  const glm::quat q = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
  ShapeDesc s = capsule(0.35f, 1.8f);
  s.center = {0, 0.9f, 0};
  BodyDesc d = bodyDesc(BodyKind::Kinematic, at, {s}, 1);
  d.rotation = q;
  d.useGravity = false;
  BodyId id = w.createBody(d);
  w.step(kDt);
  EXPECT_NEAR(std::abs(glm::dot(w.rotation(id), q)), 1.0f, 1e-6f);

  w.setKinematic(id, false);
  EXPECT_EQ(w.position(id), at);
  w.step(kDt);
  w.setKinematic(id, true);
  EXPECT_EQ(w.position(id), at);
  const glm::quat before = w.rotation(id);
  s.center = {0, 1.1f, 0};
  w.setShape(id, 0, s);
  w.step(kDt);
  EXPECT_EQ(w.position(id), at);
  EXPECT_EQ(w.rotation(id), before);
  EXPECT_EQ(w.velocity(id), glm::vec3(0.0f));
  RayHit hit;
  ASSERT_TRUE(w.raycast(at + glm::vec3(0, 3, 0), {0, -1, 0}, 5, hit));
  EXPECT_NEAR(hit.point.y, 1.1f + 0.9f, 1e-4f) << "the capsule's top at its new centre";
}

// A kinematic body placed by a shift whose shape moves onto its origin (in place, or as a new shape)
// still hands over the pose velocity of the move it took while shifted: given the shift back before
// its next move is settled, it reports that velocity, not the unshifted move's nor a stale one.
TEST(PhysicsWorld, ADroppedShiftKeepsTheVelocityOfItsLastShiftedMove) {
  struct Case {
    const char* name;
    ShapeDesc centred;
  };
  const Case cases[] = {
      {"resized in place", capsule(0.3f, 1.6f)},
      {"a new shape", sphere(0.4f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    ShapeDesc offset = capsule(0.3f, 1.8f);
    offset.center = {0, 0.9f, 0};
    BodyId id = w.createBody(bodyDesc(BodyKind::Kinematic, {0, 0, 0}, {offset}, 1));
    w.step(kDt);
    w.setTransform(id, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    w.step(kDt);  // a shifted move, kept unsettled
    w.setShape(id, 0, c.centred);
    w.setTransform(id, {4, 0, 0}, glm::quat(1, 0, 0, 0));
    w.step(kDt);  // an unshifted move
    w.setShape(id, 0, offset);
    EXPECT_NEAR(w.velocity(id).x, 1 / kDt, 1e-3f);
    EXPECT_EQ(w.velocity(id).y, 0.0f);
  }
}

// A kinematic body turned between steps spins by the turn over the step, the shorter way round,
// whichever sign its quaternions have; one that stands still, or is given the other quaternion of
// the same rotation, does not spin at all.
TEST(PhysicsWorld, AKinematicBodySpinsByItsTurnOverTheStep) {
  struct Case {
    const char* name;
    glm::quat from;
    glm::quat to;
    glm::vec3 spin;  // rad/s
  };
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 tilted = glm::normalize(glm::vec3(1, 2, -1));
  const glm::quat facing = glm::angleAxis(2.0f, up);
  const glm::quat rolled = glm::angleAxis(-1.0f, tilted);
  auto turned = [](float angle, glm::vec3 axis, glm::quat q) { return glm::angleAxis(angle, axis) * q; };
  const Case cases[] = {
      {"stands still", facing, facing, glm::vec3(0.0f)},
      {"same rotation, other sign", facing, -facing, glm::vec3(0.0f)},
      {"a hair of a turn", facing, turned(1e-5f, up, facing), up * (1e-5f / kDt)},
      {"a usual turn", facing, turned(0.05f, up, facing), up * (0.05f / kDt)},
      {"turns back, other sign", facing, -turned(-0.3f, up, facing), up * (-0.3f / kDt)},
      {"near the series' end", rolled, turned(0.48f, tilted, rolled), tilted * (0.48f / kDt)},
      {"past the series' end", rolled, turned(0.52f, tilted, rolled), tilted * (0.52f / kDt)},
      {"a big turn", rolled, turned(2.5f, tilted, rolled), tilted * (2.5f / kDt)},
      {"more than half a turn goes the short way", facing, turned(4.0f, up, facing),
       up * ((4.0f - 2 * std::numbers::pi_v<float>) / kDt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld w;
    BodyDesc d = bodyDesc(BodyKind::Kinematic, {1, 0, 2}, {capsule(0.35f, 1.8f)}, 1);
    d.shapes[0].center = {0, 0.9f, 0};
    d.rotation = c.from;
    BodyId id = w.createBody(d);
    w.step(kDt);
    w.setTransform(id, {1, 0, 2}, c.to);
    w.step(kDt);
    glm::vec3 spin = w.angularVelocity(id);
    float tolerance = 2e-5f * std::max(1.0f, glm::length(c.spin));
    EXPECT_NEAR(spin.x, c.spin.x, tolerance);
    EXPECT_NEAR(spin.y, c.spin.y, tolerance);
    EXPECT_NEAR(spin.z, c.spin.z, tolerance);
    if (c.spin == glm::vec3(0.0f)) {
      EXPECT_EQ(spin, glm::vec3(0.0f));
    }
    EXPECT_EQ(w.velocity(id), glm::vec3(0.0f)) << "it turned on the spot";
  }
}

// The benchmark's Bullet-alone replay hands Bullet what the world handed it, kinematic velocities
// included: a ball knocked about by a running, turning capsule ends where it did in the world.
TEST(PhysicsWorld, ABulletReplayEndsWhereTheWorldDid) {
  PhysicsWorld w;
  addGround(w);
  BodyId ball = addBall(w, {0, kBallRadius, 0});
  BodyDesc d = bodyDesc(BodyKind::Kinematic, {-2, 0, 0.05f}, {capsule(0.35f, 1.8f)}, 700);
  d.shapes[0].center = {0, 0.9f, 0};
  BodyId runner = w.createBody(d);
  w.step(kDt);
  BulletReplay replay(w);
  for (int i = 0; i < 120; ++i) {
    float t = static_cast<float>(i) * kDt;
    w.setTransform(runner, {-2 + 3 * t, 0, 0.05f}, glm::angleAxis(4 * t, glm::vec3(0, 1, 0)));
    w.step(kDt);
  }
  replay.stopRecording();
  ASSERT_GT(glm::length(w.position(ball) - glm::vec3(0, kBallRadius, 0)), 0.5f) << "the ball was hit";
  replay.replay();
  EXPECT_EQ(replay.steps(), 120);
  EXPECT_EQ(replay.position(ball), w.position(ball));
}

// A kinematic body's velocities are handed to Bullet only where a dynamic body touches it, and to
// callers and events when they need them. What it hits must come out as if every kinematic body
// were handed them before each step, as a world recording a replay does.
TEST(PhysicsWorld, KinematicVelocitiesHandedOverLateChangeNothing) {
  struct Case {
    const char* name;
    bool aboveFeet;  // a capsule placed above the body's origin, as a player's
    float speed;     // m/s towards the ball, from `startStep` on
    float turnRate;  // rad/s about the vertical
    int startStep;
    bool askEveryStep;  // read its velocities after every step
  };
  const Case cases[] = {
      {"a running capsule above its feet", true, 3, 0, 0, false},
      {"a running, turning capsule", true, 3, 4, 0, false},
      {"a box at its centre sweeping round", false, 2, 6, 0, false},
      {"standing still a while, then running", true, 3, 2, 40, false},
      {"asked for its velocities every step", true, 3, 4, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Run {
      PhysicsWorld w;
      BodyId ball, mover;
      std::unique_ptr<BulletReplay> replay;
    };
    auto start = [&c](Run& r) {
      addGround(r.w);
      r.ball = addBall(r.w, {0, kBallRadius, 0});
      ShapeDesc shape = c.aboveFeet ? capsule(0.35f, 1.8f) : box({0.5f, 0.3f, 0.2f});
      if (c.aboveFeet) shape.center = {0, 0.9f, 0};
      r.mover = r.w.createBody(bodyDesc(BodyKind::Kinematic, {-2, c.aboveFeet ? 0.0f : 0.3f, 0.05f}, {shape}, 700));
    };
    Run late, early;
    start(late);
    start(early);
    early.replay = std::make_unique<BulletReplay>(early.w);  // hands every velocity over each step
    for (int i = 0; i < 100; ++i) {
      float t = static_cast<float>(std::max(i - c.startStep, 0)) * kDt;
      glm::vec3 at(-2 + c.speed * t, c.aboveFeet ? 0.0f : 0.3f, 0.05f);
      glm::quat facing = glm::angleAxis(c.turnRate * t, glm::vec3(0, 1, 0));
      for (Run* r : {&late, &early}) {
        r->w.setTransform(r->mover, at, facing);
        r->w.step(kDt);
      }
      ASSERT_TRUE(sameBits(late.w.position(late.ball), early.w.position(early.ball))) << "step " << i;
      ASSERT_TRUE(sameBits(late.w.velocity(late.ball), early.w.velocity(early.ball))) << "step " << i;
      ASSERT_EQ(late.w.contacts().size(), early.w.contacts().size()) << "step " << i;
      for (size_t k = 0; k < late.w.contacts().size(); ++k)
        ASSERT_TRUE(sameBits(late.w.contacts()[k].relativeVelocity, early.w.contacts()[k].relativeVelocity));
      if (c.askEveryStep || i == 99) {
        ASSERT_TRUE(sameBits(late.w.velocity(late.mover), early.w.velocity(early.mover))) << "step " << i;
        ASSERT_TRUE(sameBits(late.w.angularVelocity(late.mover), early.w.angularVelocity(early.mover)));
      }
    }
    EXPECT_GT(glm::length(late.w.position(late.ball) - glm::vec3(0, kBallRadius, 0)), 0.3f) << "the ball was hit";
  }
}

// A player's capsule sits above his feet unrotated; the world places it without Bullet's matrix
// product, and must land on the same bits, signed zeros included.
TEST(PhysicsWorld, AnUnrotatedShiftIsPlacedBitForBitAsBulletWould) {
  const glm::vec3 up(0, 1, 0);
  const float half = std::numbers::pi_v<float> / 2;
  std::vector<glm::quat> rotations = {
      glm::quat(1, 0, 0, 0),
      glm::quat(-1, 0, 0, 0),
      glm::quat(1, -0.0f, 0, -0.0f),
      glm::quat(0, 0, 1, 0),   // half a turn about y
      glm::quat(0, -0.0f, -1, 0),
      glm::angleAxis(half, up),
      glm::angleAxis(-half, glm::vec3(1, 0, 0)),
      glm::angleAxis(0.3f, up),
      glm::quat(2, 0, 0.5f, 0),  // not unit
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (int i = 0; i < 50; ++i) rotations.push_back(glm::quat(unit(random), unit(random), unit(random), unit(random)));
  // Turns about one axis (a player's yaw), their components of either zero: products with zeros
  // and sums of them are where a sign goes astray.
  std::uniform_int_distribution<int> pick(0, 3);
  for (int i = 0; i < 400; ++i) {
    float c[4] = {unit(random), unit(random), unit(random), unit(random)};
    for (float& v : c)
      if (pick(random) < 2) v = pick(random) < 2 ? 0.0f : -0.0f;
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) c[0] = 1;
    rotations.push_back(glm::quat(c[0], c[1], c[2], c[3]));
  }
  for (size_t i = 0; i < rotations.size(); ++i) {
    SCOPED_TRACE(i);
    for (glm::vec3 shift : {glm::vec3(0, 0.9f, 0), glm::vec3(-0.0f, 0.5f, 0.2f), glm::vec3(0.0f)})
      EXPECT_TRUE(physics_detail::shiftedPoseMatchesBullet({3, -0.0f, 12.5f}, rotations[i], shift));
  }
}

}  // namespace
}  // namespace fb
