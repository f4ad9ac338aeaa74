#include "platform/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/component.h"
#include "platform/physics_scene.h"
#include "platform/scene.h"

namespace fb {

// ---- Transform ----

namespace {
bool uniform(Vec3 s) { return s.x == s.y && s.y == s.z; }

// p * q: glm's quaternion product, the same operations in the same order (so the same bits),
// written here so that it is inlined: out of line both turns went through memory in every
// composition of a moving child (a keeper's dive volume, every physics step).
[[gnu::always_inline]] inline Quat product(const Quat& p, const Quat& q) {
  return Quat(p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z, p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
              p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z, p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x);
}

}  // namespace

namespace {
// quatFromEuler, with the turns by +0 degrees about the other axes taken as what they are exactly,
// the identity: a yaw alone costs one sine and cosine instead of three. Multiplying the yaw
// (cos, 0 * sin, sin, 0 * sin) by the identity twice gives (cos, +0, sin, +0) whenever the sine
// and cosine are finite and not zero (the zeros' signs all come out +0): that is built directly.
Quat eulerQuat(Vec3 d) {
  const float zero = 0.0f;
  if (!sameBits(d.x, zero) || !sameBits(d.z, zero)) return quatFromEuler(d);
  const float half = glm::radians(d.y) * 0.5f;  // as glm::angleAxis takes it
  const float s = std::sin(half), c = std::cos(half);
  if (s != 0 && c != 0 && std::isfinite(s) && std::isfinite(c)) return Quat(c, 0.0f, s, 0.0f);
  return angleAxis(d.y, kUp) * Quat(1, 0, 0, 0) * Quat(1, 0, 0, 0);
}
}  // namespace

Transform::Transform(GameObject& owner) : owner_(owner) {}

inline void Transform::markSelfDirty() {
  dirty_ = true;
  has_ = 0;
  ++poseVersion_;
  if (watchers_ > 0) owner_.scene().physics().sceneryMoved();
}

void Transform::markDirtyBelow() {
  if (!dirty_) markSelfDirty();
  cleanBelow_ = false;
  for (Transform* c : children_) c->markDirty();
}

// A relative pose is made of the locals below the top: a change at or above the top leaves it.
void Transform::markRelativeDirtyBelow() {
  relativeDirty_ = true;
  for (Transform* c : children_) c->markRelativeDirty();
}

void Transform::reanchor() {
  depth_ = static_cast<uint16_t>(parent_ ? parent_->depth_ + 1 : 0);
  relativeDirty_ = true;
  for (Transform* c : children_) c->reanchor();
}

void Transform::composeRelative() const {
  const Transform* p = parent_;
  const float ownScale = localScale_.x;
  if (p->depth_ <= kTopDepth) {
    relativePosition_ = localPosition_;
    relativeRotation_ = localRotation_;
    relativeLossyScale_ = localScale_;
    relativeSimple_ = uniform(localScale_);
    relativeScale_ = ownScale;
    relativeDivScale_ = ownScale != 0 ? ownScale : 1.0f;
    top_ = p;
  } else {
    if (p->relativeDirty_) p->composeRelative();
    relativeRotation_ = product(p->relativeRotation_, localRotation_);
    relativeLossyScale_ = p->relativeLossyScale_ * localScale_;
    relativeSimple_ = p->relativeSimple_ && uniform(localScale_);
    relativeScale_ = p->relativeScale_ * ownScale;
    relativeDivScale_ = p->relativeDivScale_ * (ownScale != 0 ? ownScale : 1.0f);
    relativePosition_ = p->relativePosition_ + rotateVector(p->relativeRotation_, p->relativeScale_ * localPosition_);
    top_ = p->top_;
  }
  relativeDirty_ = false;
}

// The parent's world pose composed with the local one: parent position + parent rotation *
// (parent scale * local position), parent rotation * local rotation; for an inner bone deep in a
// skeleton, the top's pose with the relative one the same way. Below a parent (or top) at the
// identity the local (or relative) values are the world ones exactly. A chain with a scale that
// is not uniform places points through the parent's matrix instead.
void Transform::compose() const {
  const Transform* p = parent_;
  bool placed = false;
  if (placedFromTop()) {
    if (relativeDirty_) composeRelative();
    const Transform* top = top_;
    top->refresh();
    if (top->simple_ && relativeSimple_) {
      if (top->identity_) {
        world_.position = relativePosition_;
        world_.rotation = relativeRotation_;
        lossyScale_ = relativeLossyScale_;
        scale_ = relativeScale_;
        divScale_ = relativeDivScale_;
      } else {
        world_.position = top->world_.position + rotateVector(top->world_.rotation, top->scale_ * relativePosition_);
        world_.rotation = product(top->world_.rotation, relativeRotation_);
        lossyScale_ = top->lossyScale_ * relativeLossyScale_;
        scale_ = top->scale_ * relativeScale_;
        divScale_ = top->divScale_ * relativeDivScale_;
      }
      simple_ = true;
      placed = true;
    }
  }
  if (!placed) {
    if (p) p->refresh();
    const float ownScale = localScale_.x;
    const bool ownUniform = uniform(localScale_);
    if (!p || p->identity_) {
      world_.position = localPosition_;
      world_.rotation = localRotation_;
      lossyScale_ = localScale_;
      simple_ = ownUniform;
      scale_ = ownScale;
      divScale_ = ownScale != 0 ? ownScale : 1.0f;
    } else {
      world_.rotation = product(p->world_.rotation, localRotation_);
      lossyScale_ = p->lossyScale_ * localScale_;
      simple_ = p->simple_ && ownUniform;
      scale_ = p->scale_ * ownScale;
      divScale_ = p->divScale_ * (ownScale != 0 ? ownScale : 1.0f);
      world_.position = p->simple_ ? p->world_.position + rotateVector(p->world_.rotation, p->scale_ * localPosition_)
                             : Vec3(p->localToWorld() * Vec4(localPosition_, 1));
    }
  }
  identity_ = world_.position == Vec3(0) && world_.rotation == Quat(1, 0, 0, 0) && lossyScale_ == Vec3(1);
  // A transform placed from its top is deeper than that, and any other has its parent composed.
  atOnce_ = depth_ <= kTopDepth && (!p || p->identity_);
  dirty_ = false;
  quietMoves_ = false;
  // Dirty ancestors now have a clean descendant, which a later change above must reach, and so
  // does the first kept one above them.
  const Transform* t = p;
  for (; t && t->dirty_ && !t->cleanBelow_; t = t->parent_) t->cleanBelow_ = true;
  if (t && !t->dirty_) t->quietMoves_ = false;
}

void Transform::tellMoved() {
  // A watched transform walks its children at every move: those already dirty are passed over.
  if (watchers_ > 0) owner_.scene().physics().sceneryMoved();
  for (Transform* c : children_) {
    // markDirty, with a clean child that has no children of its own (a keeper's dive volume,
    // composed every step) marked here rather than by a call.
    if (!c->dirty_ && c->children_.empty()) {
      c->markSelfDirty();
      c->cleanBelow_ = false;
    } else {
      c->markDirty();
    }
  }
  quietMoves_ = watchers_ == 0;
}


void Transform::setLocalScale(Vec3 s) {
  if (sameBits(s, localScale_)) return;
  localScale_ = s;
  edited();
}

Mat4 Transform::localToWorld() const {
  refresh();
  if (!(has_ & kHasMatrix)) {
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    localToWorld_ = parent_ ? parent_->localToWorld() * local : local;
    has_ |= kHasMatrix;
  }
  return localToWorld_;
}

Mat4 Transform::worldToLocal() const {
  refresh();
  if (!(has_ & kHasInverseMatrix)) {
    worldToLocal_ = glm::inverse(localToWorld());
    has_ |= kHasInverseMatrix;
  }
  return worldToLocal_;
}

void Transform::setPositionBelow(Vec3 p) {
  parent_->refresh();
  setLocalPosition(parent_->identity_ ? p : parent_->inverseTransformPoint(p));
}

void Transform::setRotationBelow(Quat q) {
  parent_->refresh();
  setLocalRotation(glm::normalize(parent_->identity_ ? q : parent_->inverseRotation() * q));
}

Vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(Vec3 d) { setRotation(eulerQuat(d)); }
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 d) { setLocalRotation(eulerQuat(d)); }

Vec3 Transform::transformPoint(Vec3 p) const {
  refresh();
  if (!simple_) return Vec3(localToWorld() * Vec4(p, 1));
  return world_.position + rotateVector(world_.rotation, scale_ * p);
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
  refresh();
  if (!simple_) return Vec3(worldToLocal() * Vec4(p, 1));
  return rotateVector(inverseRotation(), p - world_.position) / divScale_;
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(Vec3 euler, Space space) {
  Quat q = eulerQuat(euler);
  if (space == Space::Self) {
    setLocalRotation(glm::normalize(localRotation_ * q));
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  Quat q = angleAxis(degrees, axis);
  if (space == Space::Self) {
    setLocalRotation(glm::normalize(localRotation_ * q));
  } else {
    setRotation(q * rotation());
  }
}

void Transform::setParent(Transform* p, bool keepWorld) {
  for (Transform* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  Transform* old = parent_;
  if (old) {
    auto& sib = old->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  owner_.scene().physics().hierarchyChanged();  // colliders below may belong to another body now
  owner_.forgetActivity();
  reanchor();
  // A parent that gains its first child or loses its last one is placed another way now.
  if (old && old->children_.empty()) old->markDirty();
  if (p && p->children_.size() == 1) p->markDirty();
  // Marked even when already dirty: the new parent may be dirty while this one is clean.
  dirty_ = false;
  markDirty();
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    setLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z));
  }
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name == head) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::findDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_.name == name) return c;
    if (Transform* t = c->findDeep(name)) return t;
  }
  return nullptr;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() { components_.clear(); }

bool GameObject::findActivity() const {
  const Transform* p = transform.parent();
  activeInHierarchy_ = active_ && (!p || p->gameObject().activeInHierarchy());
  activityKnown_ = true;
  return activeInHierarchy_;
}

void GameObject::forgetActivity() {
  if (!activityKnown_) return;
  activityKnown_ = false;
  scene_.runStateChanged();
  for (Transform* c : transform.children()) c->gameObject().forgetActivity();
}

void GameObject::setActive(bool a) {
  if (active_ == a) return;
  bool before = activeInHierarchy();
  active_ = a;
  forgetActivity();
  if (activeInHierarchy() != before) scene_.activityChanged(*this);
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

// ---- Component ----

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  scene().componentEnabledChanged(*this);
}

}  // namespace fb
