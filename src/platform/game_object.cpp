#include "platform/game_object.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/scene.h"

namespace fb {

// ---- Transform ----

Mat4 Transform::localToWorld() const {
  Mat4 local = glm::translate(Mat4(1), localPosition) * glm::mat4_cast(localRotation) * glm::scale(Mat4(1), localScale);
  return parent_ ? parent_->localToWorld() * local : local;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

namespace {
bool uniform(Vec3 s) { return s.x == s.y && s.y == s.z; }

// True when every transform from `t` up has a uniform scale: then points can be carried up the
// chain with a rotation, a scale and an offset per step instead of 4x4 matrices, which is most
// of the cost of the many position reads a frame makes.
bool simpleChain(const Transform* t) {
  for (; t; t = t->parent())
    if (!uniform(t->localScale)) return false;
  return true;
}
}  // namespace

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition) : localPosition; }

void Transform::setPosition(Vec3 p) { localPosition = parent_ ? parent_->inverseTransformPoint(p) : p; }

Quat Transform::rotation() const {
  Quat q = localRotation;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation * q;
  return q;
}

void Transform::setRotation(Quat q) {
  localRotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(Vec3 d) { setRotation(quatFromEuler(d)); }
Vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation); }
void Transform::setLocalEulerAngles(Vec3 d) { localRotation = quatFromEuler(d); }

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vec3 Transform::transformPoint(Vec3 p) const {
  if (!simpleChain(this)) return Vec3(localToWorld() * Vec4(p, 1));
  for (const Transform* t = this; t; t = t->parent_) p = t->localRotation * (t->localScale.x * p) + t->localPosition;
  return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
  if (!simpleChain(this)) return Vec3(worldToLocal() * Vec4(p, 1));
  Vec3 local = parent_ ? parent_->inverseTransformPoint(p) : p;
  float s = localScale.x != 0 ? localScale.x : 1.0f;
  return glm::inverse(localRotation) * (local - localPosition) / s;
}

Vec3 Transform::transformDirection(Vec3 d) const { return rotation() * d; }

Vec3 Transform::inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotate(Vec3 euler, Space space) {
  Quat q = quatFromEuler(euler);
  if (space == Space::Self) {
    localRotation = glm::normalize(localRotation * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
  Quat q = angleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation = glm::normalize(localRotation * q);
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
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    localScale = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                      ps.z != 0 ? scale.z / ps.z : scale.z);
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
