// Rigid bodies and colliders as components, on the physics world of their scene. A Rigidbody
// makes one body of every non-trigger collider below it (down to the next Rigidbody); a
// collider without a Rigidbody above it is static scenery; a trigger collider is a body of
// its own that follows its object. Kinematic bodies follow their transforms every step, so
// players are moved by setting their position and still meet the ball, the scenery and each
// other.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/physics_world.h"

namespace fb {

class Rigidbody;

struct ContactPointInfo {
  Vec3 point;
  Vec3 normal;  // pointing away from the other collider, toward the one told
};

// What a component is told about a contact: everything is about the other side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, or nullptr for scenery
  GameObject* gameObject = nullptr;  // the other body's object, else the collider's
  int contactCount = 0;
  ContactPointInfo contacts[4];
  Vec3 relativeVelocity{0};
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0};
  float bounciness = 0;
  float friction = 0.6f;
  int layer = 0;             // 0..31
  int layerMask = -1;        // the layers this collider meets (all by default)
  // A scenery trigger box that only has to notice balls (lone spheres): tested without Bullet,
  // see BodyDesc::spheresOnly. Set it before the collider's body is made, or call markChanged.
  bool spheresOnly = false;

  // The nearest Rigidbody at or above this object; kept until the scene's hierarchy changes.
  Rigidbody* attachedRigidbody() const;
  void onEnable() override;
  void onDisable() override;
  // Shapes in the collider's own frame, scale applied by the caller.
  virtual ShapeDesc shape(Vec3 lossyScale) const = 0;
  // Size changed at run time: the body is rebuilt before the next step.
  void markChanged();

 protected:
  friend class PhysicsScene;
  BodyId ownBody_;  // triggers and scenery
  uint32_t syncedVersion_ = 0;  // the transform's pose version the own body was placed at
  Vec3 syncedPosition_{0};      // where the own body was placed (the world never moves it)
  bool watching_ = false;       // scenery: its transform tells the scene when it moves
  mutable Rigidbody* attached_ = nullptr;  // attachedRigidbody() as of attachedVersion_
  mutable uint64_t attachedVersion_ = 0;
  // The components told of this collider's contacts (start, stay) and triggers, as the scene's
  // event delivery gathered them at the run and hierarchy versions it keeps: whom they are
  // depends only on what runs and on the hierarchy, and both versions grow with every change.
  struct Listeners {
    uint64_t runVersion = 0;
    uint64_t hierarchyVersion = 0;
    std::vector<Component*> components;
  };
  mutable Listeners listeners_[3];

 private:
  Rigidbody* findAttached() const;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDesc shape(Vec3 s) const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z
  ShapeDesc shape(Vec3 s) const override;
  void setRadius(float r) { radius = r; markChanged(); }
  void setHeight(float h) { height = h; markChanged(); }
  void setCenter(Vec3 c) { center = c; markChanged(); }
  void setDirection(int d) { direction = d; markChanged(); }
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  ShapeDesc shape(Vec3 s) const override;
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  float maxSpeed = 0;  // metres per second, 0 for none; read when the body is made
  bool useGravity = true;

  void onEnable() override;
  void onDisable() override;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool k);
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 v);
  void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 t);
  void sleep();
  bool isSleeping() const;
  void setMass(float m);
  void setDrag(float d);
  void setUseGravity(bool g);
  void setKinematicField(bool k);

 private:
  friend class PhysicsScene;
  bool kinematic_ = false;
  bool listed_ = false;  // in its physics scene's list of bodies
  BodyId body_;
  std::vector<Collider*> parts_;
  Placement last_;  // the transform's world pose as the world was last given it or read back
  uint32_t syncedVersion_ = 0;  // the transform's pose version last_ was read at
};

class PhysicsScene {
 public:
  explicit PhysicsScene(Scene& scene);
  ~PhysicsScene();
  PhysicsWorld& world() { return *world_; }

  void addRigidbody(Rigidbody& rb);
  void removeRigidbody(Rigidbody& rb);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderChanged(Collider& c);
  void step(float dt);
  // Wall-clock time spent in the physics world's steps, counted only when `profile` is set
  // (benchmarks); game logic never reads it.
  bool profile = false;
  double worldSeconds = 0;
  // Builds bodies for colliders and bodies added or changed since the last step, so a body can
  // be given a velocity in the frame it appears.
  void rebuild();
  // Scenery's transforms call this when they (or a parent) move, so the step looks at scenery
  // only then.
  void sceneryMoved() { sceneryMoved_ = true; }
  // Grows whenever an object changes parent or a component is added (a Rigidbody may have come
  // between a collider and the body it belonged to): colliders keep their body until then.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void hierarchyChanged() { ++hierarchyVersion_; }
  // A listed body changed kind.
  void kindChanged() { dynamicStale_ = true; }

 private:
  void rebuildBody(Rigidbody& rb);
  void resizePart(Collider& c);
  void rebuildOwn(Collider& c);
  void releaseOwn(Collider& c);
  void syncBeforeStep();
  void syncAfterStep();
  void dispatch();
  Collider* colliderOf(BodyId body, uint64_t user, int part) const;
  Collider* colliderOfUnnoted(uint64_t user, int part) const;
  void noteOwner(BodyId body, const Handled& owner, uint64_t user, bool rigidbody);

  Scene& scene_;
  std::unique_ptr<PhysicsWorld> world_;
  // Walked twice a step, so plain pointers: a body leaves the list when disabled, or at the latest
  // when destroyed.
  std::vector<Rigidbody*> bodies_;
  // The bodies that were dynamic when it was last made, in the order of bodies_: the only ones
  // Bullet moves, so the only ones the step reads back. Made again before that read after a body
  // joined, left or changed kind.
  std::vector<Rigidbody*> dynamic_;
  bool dynamicStale_ = true;
  // Own bodies: scenery (static) is looked at only after one of them moved; triggers carried by
  // a body follow it and are looked at every step.
  std::vector<Ref<Collider>> scenery_;
  std::vector<Ref<Collider>> carried_;
  bool sceneryMoved_ = false;
  uint64_t hierarchyVersion_ = 1;  // a collider's cache starts at 0, unknown
  std::vector<Ref<Rigidbody>> dirtyBodies_;
  std::vector<Ref<Collider>> dirtyOwn_;
  std::vector<Ref<Collider>> resized_;  // parts of built bodies whose size changed
  bool dirty_ = false;
  // The poses syncBeforeStep hands the world, and the colliders whose own bodies follow the
  // poses after the rigid bodies' (kept, so a steady step allocates nothing).
  std::vector<BodyPose> poses_;
  std::vector<Collider*> posed_;
  // Who made the body at each body index, so an event's user is cast to its type without a
  // dynamic_cast, and found alive or gone through its slot without the handle table's look-up.
  // An entry counts only while its user still matches the event's.
  struct BodyOwner {
    uint64_t user = 0;
    const SlotTable::Slot* slot = &SlotTable::kNoSlot;
    bool rigidbody = false;
  };
  std::vector<BodyOwner> owners_;
};

void registerPhysicsTypes();

}  // namespace fb
