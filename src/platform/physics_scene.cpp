#include "platform/physics_scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/engine.h"
#include "platform/log.h"

namespace fb {

namespace {

uint64_t userOf(const Handled& h) {
  SlotTable::Id id = h.handleId();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

uint32_t generationOf(uint64_t user) { return static_cast<uint32_t>(user & 0xffffffffu); }

Handled* fromUser(uint64_t user) {
  SlotTable::Id id{static_cast<uint32_t>(user >> 32), generationOf(user)};
  return static_cast<Handled*>(SlotTable::instance().resolve(id));
}

// Which of a collider's kept listener lists holds whom.
constexpr int kListenStart = 0, kListenStay = 1, kListenTrigger = 2;
constexpr size_t kListenersReserved = 4;

#if defined(__SSE__)
// A placement as two overlapping lanes of four floats: the position with the rotation's first
// element, then the rotation. A pose moves from a transform to the world's list and to the body's
// kept copy as two loads and two stores of each, where element by element it took seven of each
// and the shuffles that packed them.
struct Lanes {
  __m128 head, tail;
};
constexpr size_t kTail = 3 * sizeof(float);

[[gnu::always_inline]] inline Lanes lanesOf(const unsigned char* bytes) {
  float head[4], tail[4];
  std::memcpy(head, bytes, sizeof head);
  std::memcpy(tail, bytes + kTail, sizeof tail);
  return {_mm_loadu_ps(head), _mm_loadu_ps(tail)};
}
[[gnu::always_inline]] inline Lanes lanesOf(const Placement& p) {
  return lanesOf(reinterpret_cast<const unsigned char*>(&p));
}

// The tail goes second: it overwrites the head's last lane with the same value.
[[gnu::always_inline]] inline void store(unsigned char* bytes, Lanes l) {
  float head[4], tail[4];
  _mm_storeu_ps(head, l.head);
  _mm_storeu_ps(tail, l.tail);
  std::memcpy(bytes, head, sizeof head);
  std::memcpy(bytes + kTail, tail, sizeof tail);
}
[[gnu::always_inline]] inline void store(Placement& p, Lanes l) { store(reinterpret_cast<unsigned char*>(&p), l); }

// glm::dot(d, d) of the difference of the two positions, its products summed in its order (x and
// y, then z), leaving out the fourth lanes (a rotation's).
[[gnu::always_inline]] inline float squaredDistance(Lanes a, Lanes b) {
  const __m128 d = _mm_sub_ps(a.head, b.head);
  const __m128 sq = _mm_mul_ps(d, d);
  const __m128 xy = _mm_add_ss(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(1, 1, 1, 1)));
  return _mm_cvtss_f32(_mm_add_ss(xy, _mm_movehl_ps(sq, sq)));
}

// A pose to hand over, written field by field rather than through a temporary, its position and
// rotation from the lanes of a placement.
[[gnu::always_inline]] inline void writePose(BodyPose& out, BodyId body, Lanes pose) {
  static_assert(offsetof(BodyPose, rotation) == offsetof(BodyPose, position) + kTail);
  static_assert(sizeof(BodyPose::position) + sizeof(BodyPose::rotation) == sizeof(Placement));
  out.body = body;
  store(reinterpret_cast<unsigned char*>(&out) + offsetof(BodyPose, position), pose);
  out.placed = false;
}
#else
// Without SSE (the browser build) the same values, field by field.
struct Lanes {
  Placement p;
};
inline Lanes lanesOf(const Placement& p) { return {p}; }
inline void store(Placement& p, Lanes l) { p = l.p; }
inline float squaredDistance(Lanes a, Lanes b) {
  const Vec3 d = a.p.position - b.p.position;
  return glm::dot(d, d);
}
inline void writePose(BodyPose& out, BodyId body, Lanes pose) {
  out.body = body;
  out.position = pose.p.position;
  out.rotation = pose.p.rotation;
  out.placed = false;
}
#endif

// Further than anyone runs in one physics step.
constexpr float kTeleportDistance = 1.0f;

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

template <class T>
void eraseRef(std::vector<Ref<T>>& v, T* p) {
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Ref<T>& r) { return !r || r.get() == p; }), v.end());
}

template <class T>
void addUnique(std::vector<Ref<T>>& v, T* p) {
  for (const Ref<T>& r : v)
    if (r.get() == p) return;
  v.push_back(p);
}

}  // namespace

// ---- colliders ----

// The look up the hierarchy is out of line, so the usual answer, the kept one, costs a
// comparison and no frame of its own.
Rigidbody* Collider::attachedRigidbody() const {
  if (attachedVersion_ != scene().physics().hierarchyVersion()) return findAttached();
  return attached_;
}

[[gnu::noinline]] Rigidbody* Collider::findAttached() const {
  attached_ = gameObject().getComponentInParent<Rigidbody>();
  attachedVersion_ = scene().physics().hierarchyVersion();
  return attached_;
}

void Collider::onEnable() { scene().physics().addCollider(*this); }
void Collider::onDisable() { scene().physics().removeCollider(*this); }
void Collider::markChanged() {
  if (isActiveAndEnabled()) scene().physics().colliderChanged(*this);
}

ShapeDesc SphereCollider::shape(Vec3 s) const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = radius * std::max(std::fabs(s.x), maxAbs(s.y, s.z));
  d.center = center * s;
  return d;
}

ShapeDesc CapsuleCollider::shape(Vec3 s) const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  int axis = std::clamp(direction, 0, 2);
  float along = std::fabs(s[axis]);
  float across = axis == 0 ? maxAbs(s.y, s.z) : axis == 1 ? maxAbs(s.x, s.z) : maxAbs(s.x, s.y);
  d.radius = radius * across;
  d.height = std::max(height * along, 2 * d.radius);
  d.axis = axis;
  d.center = center * s;
  return d;
}

ShapeDesc BoxCollider::shape(Vec3 s) const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.halfExtents = glm::abs(size * s) * 0.5f;
  d.center = center * s;
  return d;
}

// ---- rigid body ----

void Rigidbody::onEnable() { scene().physics().addRigidbody(*this); }
void Rigidbody::onDisable() { scene().physics().removeRigidbody(*this); }
// A body destroyed without being disabled first (its object torn down while hooks are held)
// still leaves the list.
Rigidbody::~Rigidbody() {
  if (listed_) scene().physics().removeRigidbody(*this);
}

namespace {
PhysicsWorld* worldOf(const Component& c) {
  PhysicsScene& p = c.scene().physics();
  p.rebuild();
  return &p.world();
}
}  // namespace

void Rigidbody::setKinematicField(bool k) {
  kinematic_ = k;
  if (listed_) scene().physics().kindChanged();
}

void Rigidbody::setKinematic(bool k) {
  kinematic_ = k;
  if (listed_) scene().physics().kindChanged();
  if (PhysicsWorld* w = worldOf(*this); body_) w->setKinematic(body_, k);
}
Vec3 Rigidbody::velocity() const {
  PhysicsWorld* w = worldOf(*this);
  return body_ ? w->velocity(body_) : Vec3(0);
}
void Rigidbody::setVelocity(Vec3 v) {
  if (PhysicsWorld* w = worldOf(*this); body_) w->setVelocity(body_, v);
}
Vec3 Rigidbody::angularVelocity() const {
  PhysicsWorld* w = worldOf(*this);
  return body_ ? w->angularVelocity(body_) : Vec3(0);
}
void Rigidbody::setAngularVelocity(Vec3 v) {
  if (PhysicsWorld* w = worldOf(*this); body_) w->setAngularVelocity(body_, v);
}
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
  PhysicsWorld* w = worldOf(*this);
  if (!body_) return;
  switch (mode) {
    case ForceMode::Force: w->addForce(body_, f); break;
    case ForceMode::Acceleration: w->addForce(body_, f * mass); break;
    case ForceMode::Impulse: w->addImpulse(body_, f); break;
    case ForceMode::VelocityChange: w->addImpulse(body_, f * mass); break;
  }
}
void Rigidbody::addTorque(Vec3 t) {
  if (PhysicsWorld* w = worldOf(*this); body_) w->addTorque(body_, t);
}
void Rigidbody::sleep() {
  if (PhysicsWorld* w = worldOf(*this); body_) w->sleep(body_);
}
bool Rigidbody::isSleeping() const {
  PhysicsWorld* w = worldOf(*this);
  return body_ && w->isSleeping(body_);
}
void Rigidbody::setMass(float m) {
  mass = m;
  if (PhysicsWorld* w = worldOf(*this); body_) w->setMass(body_, m);
}
void Rigidbody::setDrag(float d) {
  drag = d;
  if (PhysicsWorld* w = worldOf(*this); body_) w->setDrag(body_, drag, angularDrag);
}
void Rigidbody::setUseGravity(bool g) {
  useGravity = g;
  if (PhysicsWorld* w = worldOf(*this); body_) w->setUseGravity(body_, g);
}

// ---- physics scene ----

PhysicsScene::PhysicsScene(Scene& scene) : scene_(scene), world_(std::make_unique<PhysicsWorld>()) {}
PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::addRigidbody(Rigidbody& rb) {
  if (!rb.listed_) bodies_.push_back(&rb);
  rb.listed_ = true;
  dynamicStale_ = true;
  addUnique(dirtyBodies_, &rb);
  // Colliders below it that were scenery until now become parts of this body.
  std::vector<Collider*> below;
  auto collect = [&](auto& self, GameObject& o) -> void {
    o.getComponents(below);
    for (Transform* t : o.transform.children()) self(self, t->gameObject());
  };
  collect(collect, rb.gameObject());
  for (Collider* c : below)
    if (c->ownBody_ && !c->isTrigger) releaseOwn(*c);
  dirty_ = true;
}

void PhysicsScene::removeRigidbody(Rigidbody& rb) {
  if (rb.body_) world_->destroyBody(rb.body_);
  rb.body_ = {};
  rb.parts_.clear();
  if (rb.listed_) bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &rb));
  rb.listed_ = false;
  dynamicStale_ = true;
  eraseRef(dirtyBodies_, &rb);
}

void PhysicsScene::addCollider(Collider& c) {
  // Room for those its events reach (seldom more than a few), made while the scene loads rather
  // than in the step of its first contact.
  for (Collider::Listeners& l : c.listeners_)
    if (l.components.capacity() == 0) l.components.reserve(kListenersReserved);
  colliderChanged(c);
}

void PhysicsScene::removeCollider(Collider& c) {
  releaseOwn(c);
  eraseRef(dirtyOwn_, &c);
  if (!c.isTrigger)
    if (Rigidbody* rb = c.attachedRigidbody()) {
      // The body forgets the part now, so no event names a collider that is gone.
      std::replace(rb->parts_.begin(), rb->parts_.end(), &c, static_cast<Collider*>(nullptr));
      addUnique(dirtyBodies_, rb);
    }
  dirty_ = true;
}

void PhysicsScene::colliderChanged(Collider& c) {
  Rigidbody* rb = c.isTrigger ? nullptr : c.attachedRigidbody();
  if (rb && rb->isActiveAndEnabled()) {
    // A part of a body that only changed size is resized in place before the next step.
    if (rb->body_ && std::find(rb->parts_.begin(), rb->parts_.end(), &c) != rb->parts_.end()) {
      addUnique(resized_, &c);
    } else {
      addUnique(dirtyBodies_, rb);
    }
  } else {
    addUnique(dirtyOwn_, &c);
  }
  dirty_ = true;
}

void PhysicsScene::rebuild() {
  if (!dirty_) return;
  dirty_ = false;
  for (const Ref<Collider>& r : resized_)
    if (Collider* c = r.get(); c && c->isActiveAndEnabled()) resizePart(*c);
  resized_.clear();
  for (const Ref<Rigidbody>& r : dirtyBodies_)
    if (Rigidbody* rb = r.get(); rb && rb->isActiveAndEnabled()) rebuildBody(*rb);
  for (const Ref<Collider>& r : dirtyOwn_)
    if (Collider* c = r.get(); c && c->isActiveAndEnabled()) rebuildOwn(*c);
  dirtyBodies_.clear();
  dirtyOwn_.clear();
}

void PhysicsScene::rebuildBody(Rigidbody& rb) {
  Vec3 v(0), w(0);
  if (rb.body_) {
    v = world_->velocity(rb.body_);
    w = world_->angularVelocity(rb.body_);
    world_->destroyBody(rb.body_);
  }
  Transform& t = rb.transform();
  BodyDesc d;
  d.kind = rb.kinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
  d.mass = rb.mass;
  d.drag = rb.drag;
  d.angularDrag = rb.angularDrag;
  d.maxSpeed = rb.maxSpeed;
  d.useGravity = rb.useGravity;
  d.position = t.position();
  d.rotation = t.rotation();
  d.user = userOf(rb);
  d.family = d.user;
  rb.parts_.clear();
  Quat inv = glm::inverse(d.rotation);
  auto collect = [&](auto& self, GameObject& o) -> void {
    if (!o.activeInHierarchy()) return;
    if (&o != &rb.gameObject() && o.getComponent<Rigidbody>()) return;
    std::vector<Collider*> cs;
    o.getComponents(cs);
    for (Collider* c : cs) {
      if (c->isTrigger || !c->enabled()) continue;
      ShapeDesc s = c->shape(o.transform.lossyScale());
      s.center = inv * (o.transform.transformPoint(c->center) - d.position);
      s.rotation = inv * o.transform.rotation() * s.rotation;
      s.part = static_cast<int>(rb.parts_.size());
      d.bounciness = std::max(d.bounciness, c->bounciness);
      d.friction = c->friction;
      if (rb.parts_.empty()) {  // a body is on the layer of its first collider
        d.layer = c->layer;
        d.layerMask = static_cast<uint32_t>(c->layerMask);
      }
      d.shapes.push_back(s);
      rb.parts_.push_back(c);
    }
    for (Transform* ch : o.transform.children()) self(self, ch->gameObject());
  };
  collect(collect, rb.gameObject());
  if (d.shapes.empty()) {
    // A body without colliders still moves under gravity: give it a tiny sphere that meets nothing
    // visible, as a point mass would.
    ShapeDesc s;
    s.radius = 0.01f;
    s.part = -1;
    d.shapes.push_back(s);
  }
  rb.body_ = world_->createBody(d);
  noteOwner(rb.body_, rb, d.user, true);
  if (!rb.kinematic_) {
    world_->setVelocity(rb.body_, v);
    world_->setAngularVelocity(rb.body_, w);
  }
  rb.last_ = {d.position, d.rotation};
  rb.syncedVersion_ = t.poseVersion();
}

// The part's shape is placed in its body's frame as rebuildBody places it; a body about to be
// rebuilt anyway, or one that no longer has this part, is left to the rebuild.
void PhysicsScene::resizePart(Collider& c) {
  Rigidbody* rb = c.isTrigger ? nullptr : c.attachedRigidbody();
  if (!rb || !rb->body_) return;
  for (const Ref<Rigidbody>& r : dirtyBodies_)
    if (r.get() == rb) return;
  auto it = std::find(rb->parts_.begin(), rb->parts_.end(), &c);
  if (it == rb->parts_.end()) {
    addUnique(dirtyBodies_, rb);
    return;
  }
  const Transform& body = rb->transform();
  const Transform& own = c.transform();
  Quat inv = glm::inverse(body.rotation());
  ShapeDesc s = c.shape(own.lossyScale());
  s.center = inv * (own.transformPoint(c.center) - body.position());
  s.rotation = inv * own.rotation() * s.rotation;
  s.part = static_cast<int>(it - rb->parts_.begin());
  world_->setShape(rb->body_, s.part, s);
}

void PhysicsScene::releaseOwn(Collider& c) {
  if (c.ownBody_) world_->destroyBody(c.ownBody_);
  c.ownBody_ = {};
  if (c.watching_) c.transform().watchPose(false);
  c.watching_ = false;
  eraseRef(scenery_, &c);
  eraseRef(carried_, &c);
}

void PhysicsScene::rebuildOwn(Collider& c) {
  releaseOwn(c);
  Transform& t = c.transform();
  BodyDesc d;
  Rigidbody* carrier = c.isTrigger ? c.attachedRigidbody() : nullptr;
  d.kind = carrier ? BodyKind::Kinematic : BodyKind::Static;
  // A trigger carried by a body never reports that body (a keeper's own dive volume).
  if (carrier) d.family = userOf(*carrier);
  d.trigger = c.isTrigger;
  d.spheresOnly = c.isTrigger && !carrier && c.spheresOnly;
  d.position = t.position();
  d.rotation = t.rotation();
  d.bounciness = c.bounciness;
  d.friction = c.friction;
  d.user = userOf(c);
  d.layer = c.layer;
  d.layerMask = static_cast<uint32_t>(c.layerMask);
  ShapeDesc s = c.shape(t.lossyScale());
  d.shapes.push_back(s);
  c.ownBody_ = world_->createBody(d);
  noteOwner(c.ownBody_, c, d.user, false);
  c.syncedVersion_ = t.poseVersion();
  c.syncedPosition_ = d.position;
  if (carrier) {
    carried_.push_back(&c);
  } else {
    scenery_.push_back(&c);
    t.watchPose(true);
    c.watching_ = true;
  }
}

void PhysicsScene::syncBeforeStep() {
  // The moved bodies' poses go to the world in one call, in the order they are found; a teleport
  // hands over the ones before it first. The buffers hold every body that could move, so the
  // walks write by index.
  const size_t most = bodies_.size() + carried_.size() + (sceneryMoved_ ? scenery_.size() : 0);
  if (poses_.size() < most) poses_.resize(most);
  if (posed_.size() < most) posed_.resize(most);
  BodyPose* poses = poses_.data();
  size_t n = 0;
  for (Rigidbody* rb : bodies_) {
    if (!rb->body_) continue;
    const Transform& t = rb->transform();
    if (t.poseVersion() == rb->syncedVersion_) continue;  // not moved since the last look
    const Placement& now = t.placement();
    const Lanes pose = lanesOf(now);
    rb->syncedVersion_ = t.poseVersion();
    // Kinematic bodies always follow their object; dynamic ones only when a script moved them.
    // The square first: most moves are far shorter, and the length then decides as it did.
    const float moved2 = squaredDistance(pose, lanesOf(rb->last_));
    if (rb->kinematic_ && moved2 > kTeleportDistance * kTeleportDistance &&
        glm::length(now.position - rb->last_.position) > kTeleportDistance) {
      // A jump (players put back on their kick-off spots) is a teleport, not a 1000 m/s sweep
      // that would fire the ball across the pitch.
      const Vec3 p = now.position;
      const Quat q = now.rotation;
      world_->setTransforms(poses, n);
      n = 0;
      world_->setEnabled(rb->body_, false);
      world_->setTransform(rb->body_, p, q);
      world_->setEnabled(rb->body_, true);
    } else if (moved2 > 0 || now.position != rb->last_.position || now.rotation != rb->last_.rotation) {
      // A kinematic body left where it was keeps its pose, and Bullet reads it as standing still.
      // A square above zero already says the position differs.
      writePose(poses[n++], rb->body_, pose);
    }
    store(rb->last_, pose);
  }
  const size_t bodyPoses = n;
  Collider** posed = posed_.data();
  // The count goes in and comes back by value, so it stays out of memory during the walk.
  auto follow = [this, poses, posed, bodyPoses](const std::vector<Ref<Collider>>& list, size_t k) {
    for (const Ref<Collider>& r : list) {
      Collider* c = r.get();
      if (!c || !c->ownBody_) continue;
      const Transform& t = c->transform();
      if (t.poseVersion() == c->syncedVersion_) continue;
      const Placement& now = t.placement();
      c->syncedVersion_ = t.poseVersion();
      if (now.position != c->syncedPosition_ || now.rotation != world_->rotation(c->ownBody_)) {
        posed[k - bodyPoses] = c;
        writePose(poses[k++], c->ownBody_, lanesOf(now));
      }
    }
    return k;
  };
  n = follow(carried_, n);
  if (sceneryMoved_) {
    sceneryMoved_ = false;
    n = follow(scenery_, n);
  }
  world_->setTransforms(poses, n);
  for (size_t i = bodyPoses; i < n; ++i)
    if (poses[i].placed) posed[i - bodyPoses]->syncedPosition_ = poses[i].position;
}

void PhysicsScene::syncAfterStep() {
  if (dynamicStale_) {
    dynamicStale_ = false;
    dynamic_.clear();
    for (Rigidbody* rb : bodies_)
      if (!rb->kinematic_) dynamic_.push_back(rb);
  }
  for (Rigidbody* rb : dynamic_) {
    // Bodies Bullet did not move (asleep, kinematic) still hold the pose their transform has.
    Vec3 p;
    Quat q;
    if (!rb->body_ || rb->kinematic_ || !world_->movedInLastStep(rb->body_, p, q)) continue;
    Transform& t = rb->transform();
    t.setPose(p, q);
    // Read back what the transform holds, so float round trips through a parent do not look like
    // a script moving the body.
    rb->last_ = t.placement();
    rb->syncedVersion_ = t.poseVersion();
  }
}

void PhysicsScene::step(float dt) {
  auto t0 = profile ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
  rebuild();
  syncBeforeStep();
  world_->step(dt);
  syncAfterStep();
  if (profile) worldSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  dispatch();
}

void PhysicsScene::noteOwner(BodyId body, const Handled& owner, uint64_t user, bool rigidbody) {
  if (!body) return;
  if (body.index >= owners_.size()) owners_.resize(body.index + 1);
  owners_[body.index] = {user, owner.handleSlot(), rigidbody};
}

namespace {
// The collider a body's part index names (parts_ of its Rigidbody), if any.
Collider* partOf(const std::vector<Collider*>& parts, int part) {
  bool known = part >= 0 && part < static_cast<int>(parts.size());
  return known ? parts[static_cast<size_t>(part)] : nullptr;
}
}  // namespace

// Forced inline into the event walk, which asks it twice for every event; the compiler had kept it
// out of line, a call for a few loads and tests.
[[gnu::always_inline]] inline Collider* PhysicsScene::colliderOf(BodyId body, uint64_t user, int part) const {
  // A user that made this body names the owner's slot, which says whether it still lives (the
  // generation the user carries) and where; it is of the type it made the body as.
  if (body.index < owners_.size()) {
    const BodyOwner& o = owners_[body.index];
    if (o.user == user) {
      if (o.slot->generation != generationOf(user)) return nullptr;
      Handled* h = static_cast<Handled*>(o.slot->ptr);
      if (!o.rigidbody) return static_cast<Collider*>(h);
      return partOf(static_cast<Rigidbody*>(h)->parts_, part);
    }
  }
  return colliderOfUnnoted(user, part);
}

[[gnu::noinline]] Collider* PhysicsScene::colliderOfUnnoted(uint64_t user, int part) const {
  Handled* h = fromUser(user);
  if (!h) return nullptr;
  if (auto* c = dynamic_cast<Collider*>(h)) return c;
  if (auto* rb = dynamic_cast<Rigidbody*>(h)) return partOf(rb->parts_, part);
  return nullptr;
}

namespace {

// The components of the collider's object, then of its body's object when that is another one,
// whose types have one of the `hook` callbacks (the others' are empty). The list is gathered
// before any of them is told because a callback may add or remove components; it is kept in the
// collider until what runs or the hierarchy changes (components added, enabled, disabled, objects
// shown, hidden or moved all change one of the two versions), and only this makes it again.
// Empty when nobody listens. The gathering itself is out of line: it is rarely needed.
template <class Kept>  // Collider::Listeners
[[gnu::noinline]] void gatherListeners(Collider& self, Kept& kept, unsigned hook) {
  std::vector<Component*>& targets = kept.components;
  targets.clear();
  auto add = [&](GameObject& o) {
    if (!(o.componentHooks() & hook)) return;
    for (const auto& c : o.components())
      if ((c->type().hooks & hook) && c->isActiveAndEnabled()) targets.push_back(c.get());
  };
  add(self.gameObject());
  Rigidbody* rb = self.attachedRigidbody();
  if (rb && &rb->gameObject() != &self.gameObject()) add(rb->gameObject());
}

template <class Kept>
const std::vector<Component*>& gatherSide(Collider& self, Kept& kept, unsigned hook, uint64_t run, uint64_t hierarchy) {
  if (kept.runVersion != run || kept.hierarchyVersion != hierarchy) {
    gatherListeners(self, kept, hook);
    kept.runVersion = run;  // gathering changes neither
    kept.hierarchyVersion = hierarchy;
  }
  return kept.components;
}

Collision describe(Collider& other, const ContactEvent& e, bool otherIsA) {
  Collision col;
  col.collider = &other;
  col.rigidbody = other.isTrigger ? nullptr : other.attachedRigidbody();
  col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
  col.contactCount = std::min(e.pointCount, 4);
  // Event normals point from B to A; the receiver wants them pointing toward itself.
  float sign = otherIsA ? -1.0f : 1.0f;
  for (int i = 0; i < col.contactCount; ++i) {
    col.contacts[i].point = e.points[i].point;
    col.contacts[i].normal = e.points[i].normal * sign;
  }
  col.relativeVelocity = e.relativeVelocity * (otherIsA ? 1.0f : -1.0f);
  return col;
}

}  // namespace

void PhysicsScene::dispatch() {
  // Events are plain data: a callback may destroy or disable anything, later events then find
  // the collider gone and are skipped.
  auto told = [this](Collider& c, int kind, unsigned hook) -> const std::vector<Component*>& {
    return gatherSide(c, c.listeners_[kind], hook, scene_.runVersion(), hierarchyVersion_);
  };
  for (const ContactEvent& e : world_->contacts()) {
    if (e.phase == ContactPhase::End) continue;
    Collider* a = colliderOf(e.a, e.userA, e.partA);
    Collider* b = colliderOf(e.b, e.userB, e.partB);
    if (!a || !b) continue;
    Ref<Collider> ra = a, rbr = b;
    bool start = e.phase == ContactPhase::Start;
    // Only the components whose type has this phase's callback are gathered.
    unsigned hook = start ? kHookContactStart : kHookContactStay;
    int kind = start ? kListenStart : kListenStay;
    // Each list is walked before the next is gathered, and only gathering changes one.
    if (const auto& toldA = told(*a, kind, hook); !toldA.empty()) {
      Collision toA = describe(*b, e, false);
      for (Component* c : toldA) start ? c->onContactStart(toA) : c->onContactStay(toA);
      if (!ra || !rbr) continue;
    }
    if (const auto& toldB = told(*b, kind, hook); !toldB.empty()) {
      Collision toB = describe(*a, e, true);
      for (Component* c : toldB) start ? c->onContactStart(toB) : c->onContactStay(toB);
    }
  }
  for (const TriggerEvent& e : world_->triggers()) {
    Collider* trig = colliderOf(e.trigger, e.triggerUser, e.triggerPart);
    Collider* other = colliderOf(e.other, e.otherUser, e.otherPart);
    if (!trig || !other) continue;
    Ref<Collider> rt = trig, ro = other;
    if (const auto& toldTrig = told(*trig, kListenTrigger, kHookTrigger); !toldTrig.empty()) {
      for (Component* c : toldTrig) e.enter ? c->onTriggerEnter(*other) : c->onTriggerExit(*other);
      if (!rt || !ro) continue;
    }
    for (Component* c : told(*other, kListenTrigger, kHookTrigger))
      e.enter ? c->onTriggerEnter(*trig) : c->onTriggerExit(*trig);
  }
}

// ---- registration ----

namespace {
template <class T>
void colliderFields(TypeBuilder<T>& t) {
  t.template property<bool>("isTrigger", [](const T& c) { return c.isTrigger; },
                   [](T& c, bool v) {
                     c.isTrigger = v;
                     c.markChanged();
                   })
      .template property<Vec3>("center", [](const T& c) { return c.center; },
                               [](T& c, Vec3 v) {
                                 c.center = v;
                                 c.markChanged();
                               })
      .field("bounciness", &T::bounciness)
      .field("friction", &T::friction)
      .field("layer", &T::layer)
      .field("layerMask", &T::layerMask);
}
}  // namespace

void registerPhysicsTypes() {
  auto sphere = registerType<SphereCollider>("SphereCollider");
  colliderFields(sphere);
  sphere.property<float>("radius", [](const SphereCollider& c) { return c.radius; },
                         [](SphereCollider& c, float v) {
                           c.radius = v;
                           c.markChanged();
                         });
  auto capsule = registerType<CapsuleCollider>("CapsuleCollider");
  colliderFields(capsule);
  capsule.property<float>("radius", [](const CapsuleCollider& c) { return c.radius; }, [](CapsuleCollider& c, float v) { c.setRadius(v); })
      .property<float>("height", [](const CapsuleCollider& c) { return c.height; }, [](CapsuleCollider& c, float v) { c.setHeight(v); })
      .property<int>("direction", [](const CapsuleCollider& c) { return c.direction; }, [](CapsuleCollider& c, int v) { c.setDirection(v); });
  auto box = registerType<BoxCollider>("BoxCollider");
  colliderFields(box);
  box.property<Vec3>("size", [](const BoxCollider& c) { return c.size; },
                     [](BoxCollider& c, Vec3 v) {
                       c.size = v;
                       c.markChanged();
                     });
  registerType<Rigidbody>("Rigidbody")
      .property<float>("mass", [](const Rigidbody& r) { return r.mass; }, [](Rigidbody& r, float v) { r.setMass(v); })
      .property<float>("drag", [](const Rigidbody& r) { return r.drag; }, [](Rigidbody& r, float v) { r.setDrag(v); })
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("maxSpeed", &Rigidbody::maxSpeed)
      .property<bool>("useGravity", [](const Rigidbody& r) { return r.useGravity; }, [](Rigidbody& r, bool v) { r.setUseGravity(v); })
      .property<bool>("isKinematic", [](const Rigidbody& r) { return r.isKinematic(); }, [](Rigidbody& r, bool v) { r.setKinematic(v); })
      .property<Vec3>("velocity", [](const Rigidbody& r) { return r.velocity(); }, [](Rigidbody& r, Vec3 v) { r.setVelocity(v); })
      .property<Vec3>("angularVelocity", [](const Rigidbody& r) { return r.angularVelocity(); },
                      [](Rigidbody& r, Vec3 v) { r.setAngularVelocity(v); });
}

}  // namespace fb
