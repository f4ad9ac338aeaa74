// Scene objects: a name, a tag, an active flag, a transform in a parent/child hierarchy and
// a list of components. Objects are owned by their Scene; everything else holds Refs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace fb {

class Component;
class GameObject;
class Scene;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner);
  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  // Inline, with the local rotation's: the physics writes every moving body's pose back each step.
  [[gnu::always_inline]] void setLocalPosition(Vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    if (placedAtOnce()) {
      world_.position = p;
      movedAtOnce();
    } else {
      edited();
    }
  }
  Quat localRotation() const { return localRotation_; }
  [[gnu::always_inline]] void setLocalRotation(Quat q) {
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    if (placedAtOnce()) {
      world_.rotation = q;
      movedAtOnce();
    } else {
      edited();
    }
  }
  // Both at once, as setLocalPosition(p) then setLocalRotation(q) would leave them, with one
  // change check and the children told once: a running player writes both every frame.
  [[gnu::always_inline]] void setLocalPose(Vec3 p, Quat q) {
    if (sameBits(p, localPosition_) && sameBits(q, localRotation_)) return;
    localPosition_ = p;
    localRotation_ = q;
    if (placedAtOnce()) {
      world_.position = p;
      world_.rotation = q;
      movedAtOnce();
    } else {
      edited();
    }
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  // Kept between reads (see compose): a read of an unchanged pose costs one flag test, which a
  // call out of line (where the compiler left this and rotation()) costs many times over.
  [[gnu::always_inline]] Vec3 position() const {
    refresh();
    return world_.position;
  }
  // Inline for a transform below no parent or below one at the identity whose pose is kept (the
  // players, the keepers): the world values are the local ones then.
  void setPosition(Vec3 p) {
    if (parentKeptAtIdentity()) return setLocalPosition(p);
    setPositionBelow(p);
  }
  [[gnu::always_inline]] Quat rotation() const {
    refresh();
    return world_.rotation;
  }
  // Both, side by side: the physics hands a moving body's to the world each step as one block.
  [[gnu::always_inline]] const Placement& placement() const {
    refresh();
    return world_;
  }
  void setRotation(Quat q) {
    if (parentKeptAtIdentity()) return setLocalRotation(normalizedTurn(q));
    setRotationBelow(q);
  }
  // Both at once, as setPosition(p) then setRotation(q) would leave them, with the children and
  // the physics told once: the physics writes every moving body's pose back each step.
  void setPose(Vec3 p, Quat q) {
    if (parentKeptAtIdentity()) return setLocalPose(p, normalizedTurn(q));
    setPositionBelow(p);
    setRotationBelow(q);
  }
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 degrees);
  Vec3 lossyScale() const {
    refresh();
    return lossyScale_;
  }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(Vec3 p) const;         // local point (scale applied) to world
  Vec3 inverseTransformPoint(Vec3 p) const;  // world point to local, scale undone
  Vec3 transformDirection(Vec3 d) const { return rotateVector(rotation(), d); }  // rotation only
  Vec3 inverseTransformDirection(Vec3 d) const { return rotateVector(inverseRotation(), d); }

  // Inlined into the callers: the players' steps ask for their facing many times a frame.
  // rotateVector of a unit axis with its products by the axis's zeros and ones left out, as
  // forwardOf does (math.h): bit for bit the same.
  [[gnu::always_inline]] Vec3 forward() const { return forwardOf(rotation()); }
  [[gnu::always_inline]] Vec3 right() const {
    const Quat q = rotation();
    return {1.0f - (q.y * q.y + q.z * q.z) * 2.0f, 0.0f + (q.z * q.w + q.y * q.x) * 2.0f,
            0.0f + (q.x * q.z - q.y * q.w) * 2.0f};
  }
  Vec3 up() const {
    const Quat q = rotation();
    return {0.0f + (q.y * q.x - q.z * q.w) * 2.0f, 1.0f - (q.z * q.z + q.x * q.x) * 2.0f,
            0.0f + (q.x * q.w + q.z * q.y) * 2.0f};
  }
  void setForward(Vec3 f) { setRotation(lookRotation(f)); }

  void lookAt(Vec3 worldTarget, Vec3 worldUp = kUp);
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotate(Vec3 axis, float degrees, Space space = Space::Self);

  Transform* parent() const { return parent_; }
  // Keeps the world pose unless keepWorld is false. Refuses cycles.
  void setParent(Transform* newParent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_[static_cast<size_t>(i)]; }
  // A child path "a/b/c" below this transform; nullptr if any step is missing.
  Transform* find(std::string_view path) const;
  // The first descendant of that name, depth first (bones are found this way).
  Transform* findDeep(std::string_view name) const;
  Transform* root();

  // Grows whenever the world pose may have changed (this transform's local values, a parent's,
  // or the parent itself) since it was last read. A mirror of the pose elsewhere (a physics
  // body) keeps the value it synced at and reads the pose again only when this differs.
  uint32_t poseVersion() const { return poseVersion_; }
  // While watched, a move of this transform (or a parent) tells the scene's physics, so static
  // scenery needs no look every step. Counted: several colliders may watch one transform.
  void watchPose(bool on) {
    watchers_ = static_cast<uint16_t>(watchers_ + (on ? 1 : -1));
    if (watchers_ > 0) quietMoves_ = false;
  }

 private:
  // The world pose is composed on the first read after a change and kept until this transform
  // or a parent changes. A dirty transform whose descendants are all dirty has cleanBelow_ false:
  // marking stops there.
  //
  // A skeleton moves as a whole: its top (a child of a root, a player under its team) moves
  // every frame, the bones below it keep still. So an inner bone (one with children) deep in a
  // skeleton keeps its pose relative to the top, composed from the locals between the two, and
  // is placed from the top's world pose in one composition; its dirty ancestors are left until
  // they are read. Leaves compose from their parent, so a bone turned every frame (a head) is
  // one composition whether or not the player moved. Which way a transform is placed depends on
  // its depth and on whether it has children, never on what was read before.
  enum : uint8_t {
    kHasInverseRotation = 1,
    kHasMatrix = 2,
    kHasInverseMatrix = 4,
  };
  static constexpr uint16_t kTopDepth = 1;  // a skeleton's top: a child of a root
  void markDirty() {
    if (!dirty_ || cleanBelow_) markDirtyBelow();
  }
  void markDirtyBelow();
  void markSelfDirty();  // markDirtyBelow's part about a clean transform itself
  void markRelativeDirty() {
    if (!relativeDirty_) markRelativeDirtyBelow();
  }
  void markRelativeDirtyBelow();
  void edited() {
    markDirty();
    if (depth_ > kTopDepth) markRelativeDirty();
  }
  // A transform at the top of its chain (a root, or a child of a root at the identity) whose pose
  // is kept has its world pose equal to its local one: a new local position or rotation is copied
  // across at once (what compose would make of it), and only the children are told. Forced
  // inline: the compiler kept it out of line in the pose setters, a call for three tests. Whether
  // the transform is at the top of its chain is kept from its last composition (atOnce_).
  [[gnu::always_inline]] bool placedAtOnce() const { return !dirty_ && atOnce_; }
  // markDirtyBelow for a pose that stays kept: the children compose from it again. Inline up to
  // the children, whom a move that already told them has nobody to tell; forced, since the
  // compiler kept it out of line in the pose setters, which the physics and every step call.
  [[gnu::always_inline]] void movedAtOnce() {
    identity_ = world_.position == Vec3(0) && world_.rotation == Quat(1, 0, 0, 0) && lossyScale_ == Vec3(1);
    has_ = 0;
    ++poseVersion_;
    if (!quietMoves_) tellMoved();
  }
  void tellMoved();
  bool parentKeptAtIdentity() const { return !parent_ || (!parent_->dirty_ && parent_->identity_); }
  void setPositionBelow(Vec3 p);
  void setRotationBelow(Quat q);
  void reanchor();
  bool placedFromTop() const { return depth_ > kTopDepth + 1 && !children_.empty(); }
  void refresh() const {
    if (dirty_) compose();
  }
  void compose() const;
  void composeRelative() const;
  Quat inverseRotation() const {
    refresh();
    if (!(has_ & kHasInverseRotation)) {
      inverseRotation_ = glm::inverse(world_.rotation);
      has_ |= kHasInverseRotation;
    }
    return inverseRotation_;
  }

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  uint32_t poseVersion_ = 0;
  uint16_t watchers_ = 0;
  uint16_t depth_ = 0;  // parents above this one
  mutable bool dirty_ = true;
  mutable bool cleanBelow_ = false;
  // For a kept pose placed at once: nobody watches it and every descendant is dirty, so a move has
  // nobody to tell. Set when a move has told them, cleared when one of them composes or this one
  // does, or when something watches it; one flag, so that a move tests one byte.
  mutable bool quietMoves_ = false;
  mutable uint8_t has_ = 0;
  // Every scale from here up is uniform: points then travel with a rotation, a scale and an
  // offset instead of 4x4 matrices.
  mutable bool simple_ = true;
  // The world pose is exactly the identity (a group object at the origin): children below it
  // take their local values as their world ones.
  mutable bool identity_ = true;
  // At its last composition: at most kTopDepth deep, below no parent or one kept at the identity.
  // It holds while this stays clean: a parent that changes its pose, its identity or its place
  // marks this dirty first (a parent is clean while a child this high up is).
  mutable bool atOnce_ = false;
  mutable float scale_ = 1;     // the uniform world scale of a simple chain
  mutable float divScale_ = 1;  // the same with zero scales taken as 1, to undo it
  mutable Placement world_;
  mutable Quat inverseRotation_{1, 0, 0, 0};
  mutable Vec3 lossyScale_{1};
  mutable Mat4 localToWorld_{1};
  mutable Mat4 worldToLocal_{1};
  // The pose relative to the skeleton's top (depth 2 and below), kept like the world one; a
  // dirty one has only dirty ones below.
  mutable bool relativeDirty_ = true;
  mutable bool relativeSimple_ = true;
  mutable float relativeScale_ = 1;
  mutable float relativeDivScale_ = 1;
  mutable const Transform* top_ = nullptr;
  mutable Vec3 relativePosition_{0};
  mutable Quat relativeRotation_{1, 0, 0, 0};
  mutable Vec3 relativeLossyScale_{1};
};

class GameObject : public Handled {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{*this};

  Scene& scene() const { return scene_; }
  bool activeSelf() const { return active_; }
  // Kept until this object, a parent or the parent chain itself changes.
  bool activeInHierarchy() const { return activityKnown_ ? activeInHierarchy_ : findActivity(); }
  void setActive(bool active);

  // C is Component, named as a parameter so that typeid waits for its definition (clang checks
  // non-dependent expressions where the template is written).
  template <class T, class C = Component>
  T* getComponent() const {
    // Most look-ups name the exact type: comparing type ids first skips the costlier casts. By
    // address, which is all a match takes (type_info's == falls back to comparing names on
    // every miss); a type whose id has two addresses is still found by the casts below.
    for (const auto& c : components_)
      if (&typeid(static_cast<const C&>(*c)) == &typeid(T)) return static_cast<T*>(c.get());
    for (const auto& c : components_) {
      const std::type_info& type = typeid(static_cast<const C&>(*c));
      KnownCast& known = knownCast<T>(type);
      if (known.type == &type && !known.casts) continue;
      T* t = dynamic_cast<T*>(c.get());
      known = {&type, t != nullptr};
      if (t) return t;
    }
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren() const;
  template <class T>
  T* getComponentInParent() const;
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The hook bits (HookBits) of every component type this object has ever been given: an object
  // without a bit has no component to call for it.
  unsigned componentHooks() const { return componentHooks_; }

  // Object path from the scene root, "Canvas/Pause/Resume"; used by probes and logs.
  std::string path() const;

 private:
  friend class Scene;
  friend class Transform;
  // Whether a component of a dynamic type casts to T is a fact of the two types: it is kept (per
  // thread, a few types per T) so the cast is only tried where it succeeds. The misses it saves
  // are mostly a base class asked of an object with other components (a collider's rigidbody
  // looked for up a skeleton).
  struct KnownCast {
    const std::type_info* type = nullptr;
    bool casts = false;
  };
  template <class T>
  static KnownCast& knownCast(const std::type_info& type) {
    static thread_local constinit KnownCast known[8]{};
    return known[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % 8];
  }
  bool findActivity() const;
  // A known object has only known ancestors, so forgetting stops at an unknown one.
  void forgetActivity();
  Scene& scene_;
  bool active_ = true;
  unsigned componentHooks_ = 0;
  mutable bool activityKnown_ = false;
  mutable bool activeInHierarchy_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren() const {
  if (!activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (Transform* c : transform.children())
    if (T* t = c->gameObject().getComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const Transform* t = &transform; t; t = t->parent())
    if (T* c = t->gameObject().getComponent<T>()) return c;
  return nullptr;
}

}  // namespace fb
