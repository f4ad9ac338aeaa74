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
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 degrees);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(Vec3 degrees);
  Vec3 lossyScale() const;

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(Vec3 p) const;         // local point (scale applied) to world
  Vec3 inverseTransformPoint(Vec3 p) const;  // world point to local, scale undone
  Vec3 transformDirection(Vec3 d) const;     // rotation only
  Vec3 inverseTransformDirection(Vec3 d) const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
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
  void watchPose(bool on) { watchers_ = static_cast<uint16_t>(watchers_ + (on ? 1 : -1)); }

 private:
  // World values are computed on first read after a change, the same way and in the same
  // float order as walking the chain each time, and kept until this transform or a parent
  // changes. A dirty transform has only dirty descendants, so marking stops at one.
  enum : uint8_t {
    kHasSimple = 1,
    kHasPosition = 2,
    kHasRotation = 4,
    kHasInverseRotation = 8,
    kHasScale = 16,
    kHasMatrix = 32,
    kHasInverseMatrix = 64,
  };
  void markDirty();
  void edited();
  void refresh() const;
  // True when `cut` is above `from` and no transform from `from` up to it (`cut` left out) was
  // edited after `stamp`.
  static bool unchangedBelow(const Transform* from, const Transform* cut, uint64_t stamp);
  // The highest transform from `from` up edited after `stamp`: the walk is kept up to there.
  static const Transform* movingAncestor(const Transform* from, uint64_t stamp);
  bool simpleChain() const;
  Vec3 inverseSimple(Vec3 p) const;
  Quat inverseRotation() const;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  uint32_t poseVersion_ = 0;
  uint16_t watchers_ = 0;
  mutable bool dirty_ = true;
  mutable uint8_t has_ = 0;
  mutable bool simple_ = true;
  mutable Vec3 position_{0};
  mutable Quat rotation_{1, 0, 0, 0};
  mutable Quat inverseRotation_{1, 0, 0, 0};
  mutable Vec3 lossyScale_{1};
  mutable Mat4 localToWorld_{1};
  mutable Mat4 worldToLocal_{1};
  // A bone's world pose below a moving body: the bones between the two keep still, so the walk up
  // the chain is kept as far as the body (the cut: the highest transform that moved since the
  // last walk) and only the rest is done again, the same operations in the same order, while no
  // transform below the cut, nor the point carried, changed. Stamps come from one counter that
  // only grows. The cut is only compared, never followed, until it is found above again.
  uint64_t editStamp_;
  mutable uint64_t pointMemoStamp_ = 0;
  mutable const Transform* pointMemoCut_ = nullptr;
  mutable Vec3 pointMemoFrom_{0};
  mutable Vec3 pointMemo_{0};
  mutable uint64_t rotationMemoStamp_ = 0;
  mutable const Transform* rotationMemoCut_ = nullptr;
  mutable Quat rotationMemo_{1, 0, 0, 0};
  mutable bool inverseLocalRotationKept_ = false;
  mutable Quat inverseLocalRotation_{1, 0, 0, 0};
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
  bool activeInHierarchy() const;
  void setActive(bool active);

  // C is Component, named as a parameter so that typeid waits for its definition (clang checks
  // non-dependent expressions where the template is written).
  template <class T, class C = Component>
  T* getComponent() const {
    // Most look-ups name the exact type: comparing type ids first skips the costlier casts.
    for (const auto& c : components_)
      if (typeid(static_cast<const C&>(*c)) == typeid(T)) return static_cast<T*>(c.get());
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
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

  // Object path from the scene root, "Canvas/Pause/Resume"; used by probes and logs.
  std::string path() const;

 private:
  friend class Scene;
  Scene& scene_;
  bool active_ = true;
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
