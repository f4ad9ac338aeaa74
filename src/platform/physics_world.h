// A thin rigid-body world on Bullet for the engine's physics components. It
// knows nothing about scene objects: bodies carry an opaque `user` value and
// each shape a caller-chosen `part` id, and both come back in the events.
// Units are metres and seconds; gravity is (0, -9.81, 0).
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace fb {

enum class BodyKind { Static, Dynamic, Kinematic };
enum class ShapeKind { Sphere, Capsule, Box };

// One collision shape placed in its body's frame. The body's origin is its
// centre of mass, so place shapes around it.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Sphere;
  float radius = 0.5f;          // sphere and capsule
  float height = 2.0f;          // capsule: total height including both caps
  int axis = 1;                 // capsule axis: 0 = x, 1 = y, 2 = z
  glm::vec3 halfExtents{0.5f};  // box
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // (w, x, y, z)
  int part = 0;                                // reported in events and ray hits
};

struct BodyDesc {
  BodyKind kind = BodyKind::Static;
  // A trigger has no collision response; it reports overlaps with dynamic and
  // kinematic non-trigger bodies as TriggerEvents and never meets scenery.
  bool trigger = false;
  // A static trigger of one box at its origin that only has to notice lone spheres (a ball):
  // it stays out of Bullet, where a pitch-sized box would meet every moving body's box each
  // step, and the world tests it against every body made of one sphere at the pose the body
  // enters the step, with Bullet's own sphere-box distance. It meets nothing else. A body that
  // does not fit is made an ordinary trigger, with a log line.
  bool spheresOnly = false;
  float mass = 1.0f;  // positive unless static; kept while kinematic
  // Per step: velocity *= 1 / (1 + drag * dt), likewise with angularDrag.
  float drag = 0.0f;
  float angularDrag = 0.05f;
  // Speed limit of a dynamic body, applied after the contact response of every step and before
  // the body moves (0: none). A ball pinched between moving players or met by a fast turning
  // body would otherwise leave with whatever the solver gave it.
  float maxSpeed = 0.0f;
  // Restitution and friction of a touching pair are the averages of the two
  // bodies' values.
  float bounciness = 0.0f;
  float friction = 0.6f;
  bool useGravity = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // At least one. Fast dynamic bodies get continuous collision detection
  // only with a single shape centred on the origin (Bullet sweeps convex
  // shapes only), which is what the ball is. A static or kinematic body of one
  // shape costs the same wherever the shape sits in its frame (a player's
  // capsule above its feet); several shapes make a compound, which costs more.
  std::vector<ShapeDesc> shapes;
  uint64_t user = 0;
  // Bodies of one family never meet: a keeper and the dive trigger it carries overlap all the
  // time, and testing that pair every step is pure cost. 0 is no family.
  uint64_t family = 0;
  // Layers: a pair meets only if each body's mask has the other's layer bit. A goal mouth that
  // only cares about the ball masks everything else out and is not tested against players.
  int layer = 0;
  uint32_t layerMask = ~0u;
};

// Generation-checked handle. Every call ignores a stale or empty id and
// returns a default value for it.
struct BodyId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 only in the empty id
  explicit operator bool() const { return generation != 0; }
  friend auto operator<=>(const BodyId&, const BodyId&) = default;
};

// A pose handed over with others in one call (PhysicsWorld::setTransforms).
struct BodyPose {
  BodyId body;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool placed = false;  // set by the call: what setTransform would have returned
};

struct ContactPoint {
  glm::vec3 point{0.0f};    // midway between the two surfaces
  glm::vec3 normal{0.0f};   // unit, pointing from B towards A
  float separation = 0.0f;  // negative when the shapes overlap
};

enum class ContactPhase { Start, Persist, End };

// One event per touching (body pair, part pair) and step. In every event
// a.index < b.index, so a pair keeps its order for as long as it touches.
struct ContactEvent {
  BodyId a, b;
  uint64_t userA = 0, userB = 0;
  int partA = 0, partB = 0;
  ContactPhase phase = ContactPhase::Start;
  int pointCount = 0;  // 0 in End events
  std::array<ContactPoint, 4> points{};
  // Velocity of A minus velocity of B at the centroid of the points, as the
  // bodies moved into the step (before this step's collision response), so a
  // landing ball reports its impact speed. Zero in End events.
  glm::vec3 relativeVelocity{0.0f};
};

struct TriggerEvent {
  BodyId trigger, other;
  uint64_t triggerUser = 0, otherUser = 0;
  int triggerPart = 0, otherPart = 0;  // the overlapping part pair with the lowest ids
  bool enter = true;                   // false: exit
};

struct RayHit {
  BodyId body;
  uint64_t user = 0;
  int part = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Logs and returns an empty id when the description is unusable.
  BodyId createBody(const BodyDesc& desc);
  // Contacts and overlaps of a destroyed body end in the next step.
  void destroyBody(BodyId id);
  bool alive(BodyId id) const;

  // A disabled body leaves the simulation but keeps pose and velocity; its
  // contacts and overlaps end in the next step and it reports nothing more.
  void setEnabled(BodyId id, bool enabled);
  bool enabled(BodyId id) const;

  // Teleports static and dynamic bodies (velocity is kept). A kinematic body
  // moves there during the next step and gets the velocity of that move; to
  // jump one without it (kick-off), disable it, set the pose, enable it. False when the id or
  // the pose is unusable and nothing changed.
  bool setTransform(BodyId id, glm::vec3 position, glm::quat rotation);
  // setTransform of each pose in turn, in one call (the physics scene hands over every body that
  // follows a moved transform before its step); each pose's `placed` tells what setTransform
  // would have returned. The boxes of the moving bodies among them are left to the next step,
  // which refreshes them anyway: a ray cast before it refreshes them first, after the ones
  // setTransform marked.
  void setTransforms(BodyPose* poses, size_t count);
  glm::vec3 position(BodyId id) const;
  glm::quat rotation(BodyId id) const;

  // Switches between dynamic and kinematic (static bodies stay static). Both
  // ways the body starts with zero velocity, awake.
  void setKinematic(BodyId id, bool kinematic);
  bool isKinematic(BodyId id) const;

  // Kinematic bodies report the velocity of their last move; setting the
  // velocity of a non-dynamic body is ignored.
  glm::vec3 velocity(BodyId id) const;
  void setVelocity(BodyId id, glm::vec3 velocity);
  glm::vec3 angularVelocity(BodyId id) const;
  void setAngularVelocity(BodyId id, glm::vec3 angularVelocity);

  // Dynamic bodies only. Force and torque act during the next step only;
  // an impulse changes the velocity at once by impulse / mass.
  void addForce(BodyId id, glm::vec3 force);
  void addImpulse(BodyId id, glm::vec3 impulse);
  void addTorque(BodyId id, glm::vec3 torque);

  // Puts a dynamic body to sleep with zero velocity; any setter of velocity,
  // force, impulse, transform, mass, gravity or shape wakes it. Kinematic bodies never
  // sleep, so they keep meeting sleeping and static bodies.
  void sleep(BodyId id);
  bool isSleeping(BodyId id) const;
  // True when the last step moved the body (dynamic and awake during it); the pose of any
  // other body is what it was before that step.
  bool movedInLastStep(BodyId id) const;
  // movedInLastStep, and when true the body's position and rotation as those two give them.
  bool movedInLastStep(BodyId id, glm::vec3& position, glm::quat& rotation) const;

  void setMass(BodyId id, float mass);
  float mass(BodyId id) const;
  void setDrag(BodyId id, float drag, float angularDrag);
  void setBounciness(BodyId id, float bounciness);
  void setUseGravity(BodyId id, bool useGravity);

  // Replaces shape `shapeIndex` (any field, kind included). Touching pairs
  // that still touch afterwards continue with Persist.
  void setShape(BodyId id, int shapeIndex, const ShapeDesc& shape);

  // One simulation step of dt seconds; afterwards contacts() and triggers()
  // describe this step. Events are sorted by body ids, then parts.
  void step(float dt);
  const std::vector<ContactEvent>& contacts() const;
  const std::vector<TriggerEvent>& triggers() const;

  // Closest hit along dir (normalised here) within maxDistance, skipping
  // triggers and `ignore`. False, leaving `hit` alone, when nothing is hit.
  bool raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, RayHit& hit, BodyId ignore = {}) const;

  // Benchmarks: wall-clock seconds spent inside Bullet's own step while profiling is on.
  void setProfiling(bool on);
  double bulletSeconds() const;

 private:
  friend class BulletReplay;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For benchmarks: records what a world hands Bullet before each step (every body's pose,
// velocities, forces and sleep state, and which bodies take part) and replays that on a bare
// copy of its Bullet bodies: the same shapes, filters and settings, no events, no engine. So
// Bullet's own cost for a whole match can be timed alone, in the same process.
class BulletReplay {
 public:
  explicit BulletReplay(PhysicsWorld& source);  // records from the source's next step on
  ~BulletReplay();
  BulletReplay(const BulletReplay&) = delete;
  BulletReplay& operator=(const BulletReplay&) = delete;
  void stopRecording();
  int steps() const;
  double seconds() const;  // simulated time of the recorded steps
  // Steps the copy through every recorded step.
  void replay();
  // Where the copy of a source body is after replay() (its copy of the kind it had last; the
  // Bullet frame's origin), for checks.
  glm::vec3 position(BodyId source) const;

 private:
  friend class PhysicsWorld;
  struct Impl;
  void capture(float dt);
  std::unique_ptr<Impl> impl_;
};

namespace physics_detail {
// For tests: whether the world places a body at this pose, whose one shape sits `shift` off its
// origin unrotated, bit for bit as Bullet would: the pose's unit rotation as glm::normalize gives
// it, the pose's basis Bullet's matrix of that rotation, and the shape's frame Bullet's product of
// the pose and the shift.
bool shiftedPoseMatchesBullet(glm::vec3 position, glm::quat rotation, glm::vec3 shift);
}  // namespace physics_detail

}  // namespace fb
