#include "platform/game_object.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/component.h"
#include "platform/physics_scene.h"
#include "platform/scene.h"

namespace fb {

// ---- Transform ----

namespace {
bool uniform(Vec3 s) { return s.x == s.y && s.y == s.z; }

// Bitwise, so writing back the value already held (a resting body's pose) is no change, and a
// zero's sign change still counts as one.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::atomic<uint64_t> editCounter{0};
uint64_t nextEditStamp() { return editCounter.fetch_add(1, std::memory_order_relaxed) + 1; }
uint64_t lastEditStamp() { return editCounter.load(std::memory_order_relaxed); }
}  // namespace

namespace {
// quatFromEuler, with the turns by +0 degrees about the other axes taken as what they are exactly,
// the identity: a yaw alone costs one sine and cosine instead of three.
Quat eulerQuat(Vec3 d) {
  const float zero = 0.0f;
  if (sameBits(d.x, zero) && sameBits(d.z, zero)) return angleAxis(d.y, kUp) * Quat(1, 0, 0, 0) * Quat(1, 0, 0, 0);
  return quatFromEuler(d);
}
}  // namespace

Transform::Transform(GameObject& owner) : owner_(owner), editStamp_(nextEditStamp()) {}

void Transform::edited() {
  editStamp_ = nextEditStamp();
  markDirty();
}

bool Transform::unchangedBelow(const Transform* from, const Transform* cut, uint64_t stamp) {
  for (const Transform* t = from; t != cut; t = t->parent_)
    if (!t || t->editStamp_ > stamp) return false;
  return true;
}

const Transform* Transform::movingAncestor(const Transform* from, uint64_t stamp) {
  const Transform* cut = nullptr;
  for (const Transform* t = from; t; t = t->parent_)
    if (t->editStamp_ > stamp) cut = t;
  return cut;
}

void Transform::markDirty() {
  if (dirty_) return;
  dirty_ = true;
  has_ = 0;
  ++poseVersion_;
  if (watchers_ > 0) owner_.scene().physics().sceneryMoved();
  for (Transform* c : children_) c->markDirty();
}

// Parents are made clean first: a clean transform below a dirty one would be missed when that
// one changes again.
void Transform::refresh() const {
  if (!dirty_) return;
  if (parent_) parent_->refresh();
  dirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
  if (sameBits(p, localPosition_)) return;
  localPosition_ = p;
  edited();
}

void Transform::setLocalRotation(Quat q) {
  if (sameBits(q, localRotation_)) return;
  localRotation_ = q;
  inverseLocalRotationKept_ = false;
  edited();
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

// True when every transform from here up has a uniform scale: then points can be carried up the
// chain with a rotation, a scale and an offset per step instead of 4x4 matrices.
bool Transform::simpleChain() const {
  refresh();
  if (!(has_ & kHasSimple)) {
    simple_ = uniform(localScale_) && (!parent_ || parent_->simpleChain());
    has_ |= kHasSimple;
  }
  return simple_;
}

Vec3 Transform::position() const {
  refresh();
  if (!(has_ & kHasPosition)) {
    if (!parent_) {
      position_ = localPosition_;
    } else if (!parent_->simpleChain()) {
      position_ = parent_->transformPoint(localPosition_);
    } else {
      // transformPoint's walk, the part below the cut kept.
      Vec3 p;
      const Transform* t;
      if (unchangedBelow(parent_, pointMemoCut_, pointMemoStamp_) && sameBits(localPosition_, pointMemoFrom_)) {
        p = pointMemo_;
        t = pointMemoCut_;
      } else {
        const Transform* cut = movingAncestor(parent_, pointMemoStamp_);
        p = localPosition_;
        for (t = parent_; t != cut; t = t->parent_) p = t->localRotation_ * (t->localScale_.x * p) + t->localPosition_;
        pointMemoStamp_ = lastEditStamp();
        pointMemoCut_ = cut;
        pointMemoFrom_ = localPosition_;
        pointMemo_ = p;
      }
      for (; t; t = t->parent_) p = t->localRotation_ * (t->localScale_.x * p) + t->localPosition_;
      position_ = p;
    }
    has_ |= kHasPosition;
  }
  return position_;
}

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Quat Transform::rotation() const {
  refresh();
  if (!(has_ & kHasRotation)) {
    // Multiplied from this one upward, as a point is carried up the chain.
    if (!parent_) {
      rotation_ = localRotation_;
    } else {
      Quat q;
      const Transform* t;
      if (unchangedBelow(this, rotationMemoCut_, rotationMemoStamp_)) {
        q = rotationMemo_;
        t = rotationMemoCut_;
      } else {
        const Transform* cut = movingAncestor(this, rotationMemoStamp_);
        q = localRotation_;
        t = parent_;
        if (cut == this) {
          rotationMemoStamp_ = 0;  // this one moves itself: nothing below a cut to keep
        } else {
          for (; t != cut; t = t->parent_) q = t->localRotation_ * q;
          rotationMemoStamp_ = lastEditStamp();
          rotationMemoCut_ = cut;
          rotationMemo_ = q;
        }
      }
      for (; t; t = t->parent_) q = t->localRotation_ * q;
      rotation_ = q;
    }
    has_ |= kHasRotation;
  }
  return rotation_;
}

Quat Transform::inverseRotation() const {
  refresh();
  if (!(has_ & kHasInverseRotation)) {
    inverseRotation_ = glm::inverse(rotation());
    has_ |= kHasInverseRotation;
  }
  return inverseRotation_;
}

void Transform::setRotation(Quat q) {
  setLocalRotation(glm::normalize(parent_ ? parent_->inverseRotation() * q : q));
}

Vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(Vec3 d) { setRotation(eulerQuat(d)); }
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 d) { setLocalRotation(eulerQuat(d)); }

Vec3 Transform::lossyScale() const {
  refresh();
  if (!(has_ & kHasScale)) {
    lossyScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    has_ |= kHasScale;
  }
  return lossyScale_;
}

Vec3 Transform::transformPoint(Vec3 p) const {
  if (!simpleChain()) return Vec3(localToWorld() * Vec4(p, 1));
  for (const Transform* t = this; t; t = t->parent_) p = t->localRotation_ * (t->localScale_.x * p) + t->localPosition_;
  return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
  if (!simpleChain()) return Vec3(worldToLocal() * Vec4(p, 1));
  return inverseSimple(p);
}

// A simple chain has simple chains above it: no need to ask again on the way up.
Vec3 Transform::inverseSimple(Vec3 p) const {
  Vec3 local = parent_ ? parent_->inverseSimple(p) : p;
  float s = localScale_.x != 0 ? localScale_.x : 1.0f;
  if (!inverseLocalRotationKept_) {
    inverseLocalRotation_ = glm::inverse(localRotation_);
    inverseLocalRotationKept_ = true;
  }
  return inverseLocalRotation_ * (local - localPosition_) / s;
}

Vec3 Transform::transformDirection(Vec3 d) const { return rotation() * d; }

Vec3 Transform::inverseTransformDirection(Vec3 d) const { return inverseRotation() * d; }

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
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  editStamp_ = nextEditStamp();
  pointMemoCut_ = nullptr;  // the chain above is another one now
  pointMemoStamp_ = 0;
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

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

void GameObject::setActive(bool a) {
  if (active_ == a) return;
  bool before = activeInHierarchy();
  active_ = a;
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
