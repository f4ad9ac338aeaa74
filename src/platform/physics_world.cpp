#include "platform/physics_world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <numbers>
#include <tuple>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "platform/log.h"
#include "platform/math.h"

namespace fb {
namespace {

constexpr float kGravity = 9.81f;
// Resting contacts hover around zero separation; counting points up to this
// gap as touching keeps them from flickering between End and Start.
constexpr float kTouchDistance = 0.01f;
// A trigger reports real overlap only.
constexpr float kOverlapDistance = 0.0f;
// Bullet's default thresholds (0.8 m/s, 1 rad/s) would freeze a slowly
// rolling ball.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.1f;
// A dynamic body moving more than half its thinnest extent in one step is
// swept as a sphere slightly smaller than that extent: it stops at thin
// scenery with a small overlap, and the next step's contact bounces it with
// its full approach speed.
constexpr float kCcdThresholdFraction = 0.5f;
constexpr float kSweptRadiusFraction = 0.95f;
constexpr size_t kEventReserve = 256;
// Rounding allowance of the bounds test in front of the exact sphere-box test: far more than the
// float error of a box's bounds or of the exact test on a pitch-sized scene.
constexpr float kBoundsAllowance = 0.01f;
// The broadphase keeps each moving box this much larger than the body and looks at it again only
// when the body leaves it. Bullet's 5 cm is less than a running player covers in a step, so every
// player's box was re-sorted and matched against the scenery every step; with 20 cm that happens
// every few steps, for a few more pairs that the exact tests then find apart. Process-wide, set once
// with the combining rules.
constexpr float kBroadphaseMargin = 0.2f;

// Collision filter groups. Bullet's defaults keep static and kinematic bodies
// apart, which would hide players from scenery and from each other.
constexpr int kGroupScenery = 1;  // static, not trigger
constexpr int kGroupMoving = 2;   // dynamic or kinematic, not trigger
constexpr int kGroupTrigger = 4;
constexpr int kGroupAll = kGroupScenery | kGroupMoving | kGroupTrigger;

btVector3 toBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

btTransform toBt(glm::vec3 position, glm::quat rotation) {
  return btTransform(toBt(glm::normalize(rotation)), toBt(position));
}

bool finite(float f) { return std::isfinite(f); }
bool finite(glm::vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }

bool usableRotation(glm::quat q) {
  bool allFinite = finite(q.w) && finite(glm::vec3(q.x, q.y, q.z));
  return allFinite && glm::dot(q, q) > 1e-12f;
}

const char* shapeProblem(const ShapeDesc& s) {
  if (!finite(s.center) || !usableRotation(s.rotation)) return "shape placement is not finite";
  switch (s.kind) {
    case ShapeKind::Sphere:
      return s.radius > 0 && finite(s.radius) ? nullptr : "sphere radius must be positive";
    case ShapeKind::Capsule:
      if (!(s.radius > 0) || !finite(s.radius)) return "capsule radius must be positive";
      if (!(s.height >= 0) || !finite(s.height)) return "capsule height must not be negative";
      return s.axis >= 0 && s.axis <= 2 ? nullptr : "capsule axis must be 0, 1 or 2";
    case ShapeKind::Box: {
      glm::vec3 h = s.halfExtents;
      return finite(h) && h.x > 0 && h.y > 0 && h.z > 0 ? nullptr : "box half extents must be positive";
    }
  }
  return "unknown shape kind";
}

bool nonNegative(float f) { return f >= 0 && finite(f); }

const char* bodyProblem(const BodyDesc& d) {
  if (d.shapes.empty()) return "a body needs at least one shape";
  // A kinematic body keeps its mass for when it turns dynamic.
  if (d.kind != BodyKind::Static && !(d.mass > 0 && finite(d.mass))) return "mass must be positive";
  if (!nonNegative(d.drag) || !nonNegative(d.angularDrag)) return "drag must not be negative";
  if (!nonNegative(d.maxSpeed)) return "maxSpeed must not be negative";
  if (!(d.bounciness >= 0 && d.bounciness <= 1)) return "bounciness must be within [0, 1]";
  if (!nonNegative(d.friction)) return "friction must not be negative";
  if (!finite(d.position) || !usableRotation(d.rotation)) return "pose is not finite";
  for (const ShapeDesc& s : d.shapes) {
    if (const char* problem = shapeProblem(s)) return problem;
  }
  return nullptr;
}

float capsuleCylinder(const ShapeDesc& s) { return std::max(s.height - 2 * s.radius, 0.0f); }

// A capsule along any axis whose size and axis can change in place: a player who crouches or a
// keeper who dives keeps his Bullet shape, body and contacts. Bullet's X and Z capsules differ
// from its Y one only in the axis they set and their names.
class AdjustableCapsule : public btCapsuleShape {
 public:
  explicit AdjustableCapsule(const ShapeDesc& s) { resize(s); }
  void resize(const ShapeDesc& s) {
    m_upAxis = s.axis;
    m_collisionMargin = s.radius;  // a capsule's whole radius is its margin
    m_implicitShapeDimensions.setValue(s.radius, s.radius, s.radius);
    m_implicitShapeDimensions[s.axis] = 0.5f * capsuleCylinder(s);
  }
};

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& s) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      return std::make_unique<AdjustableCapsule>(s);
    case ShapeKind::Box:
      return std::make_unique<btBoxShape>(toBt(s.halfExtents));
  }
  return nullptr;
}

float shapeVolume(const ShapeDesc& s) {
  constexpr float kPi = std::numbers::pi_v<float>;
  float ball = 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
  switch (s.kind) {
    case ShapeKind::Sphere:
      return ball;
    case ShapeKind::Capsule:
      return ball + kPi * s.radius * s.radius * capsuleCylinder(s);
    case ShapeKind::Box:
      return 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
  }
  return 0;
}

// Used for the CCD threshold and swept sphere.
float thinnestExtent(const std::vector<ShapeDesc>& shapes) {
  float thinnest = INFINITY;
  for (const ShapeDesc& s : shapes) {
    const glm::vec3& h = s.halfExtents;
    float extent = s.kind == ShapeKind::Box ? std::min({h.x, h.y, h.z}) : s.radius;
    thinnest = std::min(thinnest, extent);
  }
  return thinnest;
}

struct BodyRecord {
  BodyId id;
  BodyKind kind = BodyKind::Static;
  bool trigger = false;
  bool spheresOnly = false;  // tested by the world itself, never in Bullet's world
  bool enabled = true;
  bool useGravity = true;
  float mass = 1;
  float drag = 0;
  float angularDrag = 0;
  float maxSpeed = 0;
  uint64_t user = 0;
  uint64_t family = 0;
  int layer = 0;
  uint32_t layerMask = ~0u;
  std::vector<ShapeDesc> shapes;
  std::vector<std::unique_ptr<btCollisionShape>> children;  // index = compound child index
  std::unique_ptr<btCompoundShape> compound;                // null when the body uses children[0] directly
  std::unique_ptr<btRigidBody> body;
  // A static or kinematic body of one placed shape is that shape in Bullet, its Bullet frame the
  // shape's: Bullet transform = pose * shift. Such a body keeps the pose it was given (Bullet never
  // moves it), and the pose it entered the last step with, from which its velocity is derived.
  // Every other body's pose is its Bullet transform.
  bool shifted = false;
  bool shiftMovesOnly = true;  // the shift's basis is the identity
  btTransform shift = btTransform::getIdentity();
  btTransform pose = btTransform::getIdentity();
  btTransform stepPose = btTransform::getIdentity();
  // The step pose keeps only its origin, its basis being Bullet's setRotation of stepRotation: the
  // pose's basis was built from the rotation (basisTurnKnown) when the body took its last move. Only
  // a change of shape reads the basis (stepPoseOf), and most moves then copy a third of the pose.
  bool stepBasisTurned = false;
  btVector3 shiftedLinear{0, 0, 0};
  // Kinematic bodies: the origin of the Bullet frame the body entered the last step with, from
  // which its move is taken. A body placed by a shift keeps only this (and stepPose); any other
  // also keeps the whole frame as Bullet's interpolation transform, which setShape reads.
  btVector3 stepBullet{0, 0, 0};
  // Pose and velocities the body entered the current step with; contact
  // points are computed at that pose, before the collision response. A kinematic body's origin is
  // not kept here but read from its step pose or step frame (stepOrigin()), which the step
  // sets to the same values anyway.
  glm::vec3 stepOrigin{0.0f};
  glm::vec3 stepLinear{0.0f};
  glm::vec3 stepAngular{0.0f};
  // Moved since its bounding box was last refreshed; ray casts refresh such boxes first. A body
  // turning stale joins the world's list of stale bodies.
  bool aabbStale = false;
  // A moving body placed by setTransforms: its box is left to the step that follows (Bullet
  // refreshes every awake body's), and a ray cast before that step refreshes it.
  bool boxLeftToStep = false;
  // Kinematic bodies: `touched` when anything wrote the pose, velocities or shape since the last
  // step derived the velocities; `resting` when that derivation found it unmoved, so its
  // velocities are zeros that the next derivation would write again (Bullet's solver adds nothing
  // to a body without mass). A resting body that was not touched is skipped.
  bool touched = true;
  bool resting = false;
  // Kinematic bodies: the move into the step, kept until its velocities are needed (owes). Bullet
  // reads a kinematic body's velocities only where a dynamic body touches it; the world settles
  // those bodies before Bullet's solver runs, and any other when its velocities are asked for or
  // an event reports it. Settling writes exactly what deriving at once would have written.
  struct Move {
    btVector3 bullet{0, 0, 0}, pose{0, 0, 0};  // origin of the Bullet frame and of the pose
    // The rotation turned from; the one turned to is stepRotation, which only the next move and
    // stopMotion (which drops the move) write.
    glm::quat from{1, 0, 0, 0};
    float dt = 1;
    bool shifted = false;
  } move;
  bool owes = false;
  // Spheres-only triggers: the box's bounds at its pose, for a cheap first test; false after the
  // pose or the shape changed.
  bool boundsKnown = false;
  btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
  // Dynamic and awake in the last step, so Bullet moved it.
  bool moved = false;
  // Kinematic bodies: the unit rotation of the pose, as given, and the one the body entered the
  // last step with; the step derives the body's spin from the two.
  glm::quat rotation{1, 0, 0, 0};
  glm::quat stepRotation{1, 0, 0, 0};
  // Static and kinematic bodies placed by setTransforms: the rotation, as handed over, that built
  // the basis of the pose and of the Bullet frame; known until anything else writes them (Bullet
  // moves only dynamic bodies).
  bool basisTurnKnown = false;
  glm::quat basisTurn{1, 0, 0, 0};
};


// A lone shape at the body origin (the ball) is used directly: Bullet's CCD only sweeps convex
// bodies, and a compound costs a box update per child and compound pair tests.
bool placedOffOrigin(const std::vector<ShapeDesc>& shapes) {
  const ShapeDesc& s = shapes[0];
  glm::quat q = glm::normalize(s.rotation);
  bool unrotated = std::abs(std::abs(q.w) - 1) < 1e-6f;
  return shapes.size() > 1 || s.center != glm::vec3(0.0f) || !unrotated;
}

// A lone placed shape of a body Bullet does not move (a player's capsule above its feet) is also
// used directly, with the Bullet frame moved onto it. A dynamic one stays a compound: Bullet turns
// a body about its frame's origin, which must stay the centre of mass the body was given.
bool shiftable(const BodyRecord& r) {
  return r.shapes.size() == 1 && r.kind != BodyKind::Dynamic && placedOffOrigin(r.shapes);
}

// Several shapes, or one placed off the origin of a dynamic body: a compound whose child indices
// map to parts.
bool needsCompound(const BodyRecord& r) { return placedOffOrigin(r.shapes) && !shiftable(r); }

bool movesOnly(const btTransform& t) {
  return std::memcmp(&t.getBasis(), &btMatrix3x3::getIdentity(), sizeof(btMatrix3x3)) == 0;
}

// t(x), Bullet's operations, kept inline where the inliner would give up on them.
inline __attribute__((always_inline)) btVector3 transformed(const btTransform& t, const btVector3& x) {
  const btMatrix3x3& m = t.getBasis();
  return btVector3(x.dot(m[0]), x.dot(m[1]), x.dot(m[2])) + t.getOrigin();
}

#if defined(__SSE2__)
// transformed() of x by the rows m0, m1, m2 and the origin o, each lane one row's dot product in
// Bullet's order, from the rows turned into columns.
inline __attribute__((always_inline)) __m128 transformedLanes(__m128 m0, __m128 m1, __m128 m2, __m128 o, __m128 x) {
  __m128 t0 = _mm_mul_ps(m0, x);
  __m128 t1 = _mm_mul_ps(m1, x);
  __m128 t2 = _mm_mul_ps(m2, x);
  __m128 zero = _mm_setzero_ps();
  __m128 a = _mm_unpacklo_ps(t0, t1);    // t00 t10 t01 t11
  __m128 b = _mm_unpackhi_ps(t0, t1);    // t02 t12 . .
  __m128 c = _mm_unpacklo_ps(t2, zero);  // t20 0 t21 0
  __m128 d = _mm_unpackhi_ps(t2, zero);  // t22 0 . .
  __m128 sum = _mm_add_ps(_mm_add_ps(_mm_movelh_ps(a, c), _mm_movehl_ps(c, a)), _mm_movelh_ps(b, d));
  return _mm_add_ps(sum, o);
}
#endif

// out = transformed(t, x). With SSE each lane takes one row's dot product in Bullet's order, from
// the rows turned into columns; written as scalars, the compiler pairs two of the three lanes
// itself, at more cost than this.
inline __attribute__((always_inline)) void setTransformed(btVector3& out, const btTransform& t, const btVector3& x) {
#if defined(__SSE2__)
  const btMatrix3x3& m = t.getBasis();
  _mm_storeu_ps(&out[0], transformedLanes(_mm_loadu_ps(&m[0][0]), _mm_loadu_ps(&m[1][0]), _mm_loadu_ps(&m[2][0]),
                                          _mm_loadu_ps(&t.getOrigin()[0]), _mm_loadu_ps(&x[0])));
#else
  out = transformed(t, x);
#endif
}

// The basis of an unrotated shift's product (pose * r.shift) from the pose's basis, bit for bit.
// With an identity basis, each element of Bullet's basis product is the pose's element plus the two
// others of its row times zero: the element itself, but a zero comes out negative only when all
// three elements of its row are negative (a product with zero takes its factor's sign); adding +0
// to every element of any other row makes its zeros positive.
#if defined(__SSE2__)
// The zero each row adds, by the row's four sign bits: -0 in the first three elements when all three
// carry the sign and +0 otherwise, and in the fourth its own sign, which adding keeps.
struct RowZeros {
  alignas(16) float zeros[16][4];
};
constexpr RowZeros kRowZeros = [] {
  RowZeros t{};
  for (int signs = 0; signs < 16; ++signs) {
    float first = (signs & 7) == 7 ? -0.0f : 0.0f;
    t.zeros[signs][0] = t.zeros[signs][1] = t.zeros[signs][2] = first;
    t.zeros[signs][3] = (signs & 8) != 0 ? -0.0f : 0.0f;
  }
  return t;
}();

// Each row without a branch (the rows' signs vary too much to predict): the row plus a zero that is
// -0 in every element when all three carry the sign and +0 otherwise; adding -0 changes nothing and
// adding +0 only a -0. The zero is looked up by the row's sign bits, which costs less than combining
// them lane by lane. A basis row's fourth element is +0 and stays so.
inline __attribute__((always_inline)) __m128 movedRow(__m128 row) {
  return _mm_add_ps(row, _mm_load_ps(kRowZeros.zeros[_mm_movemask_ps(row)]));
}

// Three rows, not a loop: a loop's count and test would cost a third again.
inline __attribute__((always_inline)) void movedBasis(const btMatrix3x3& from, btMatrix3x3& out) {
  _mm_storeu_ps(&out[0][0], movedRow(_mm_loadu_ps(&from[0][0])));
  _mm_storeu_ps(&out[1][0], movedRow(_mm_loadu_ps(&from[1][0])));
  _mm_storeu_ps(&out[2][0], movedRow(_mm_loadu_ps(&from[2][0])));
}
#else
void movedBasis(const btMatrix3x3& from, btMatrix3x3& out) {
  for (int i = 0; i < 3; ++i) {
    const btVector3& row = from[i];
    if (std::signbit(row.x()) && std::signbit(row.y()) && std::signbit(row.z())) {
      out[i] = row;
    } else {
      out[i].setValue(row.x() + 0.0f, row.y() + 0.0f, row.z() + 0.0f);
    }
  }
}
#endif

#if defined(__SSE2__)
// The lanes of v in the order M picks (as _mm_shuffle_ps(v, v, M)), with the integer shuffle, which
// writes a register of its own: the float one overwrites its source, which then takes a copy first.
template <int M>
inline __attribute__((always_inline)) __m128 spread(__m128 v) {
  return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), M));
}
#endif

#if defined(__SSE2__)
// glm::dot(q, q) bit for bit, (ww + xx) + (yy + zz), in the first lane; the others hold sums of two
// of the squares, which are finite whenever the first is.
inline __attribute__((always_inline)) __m128 squaredLanes(glm::quat q) {
  float q4[4];
  std::memcpy(q4, &q, sizeof q4);
  __m128 v = _mm_loadu_ps(q4);  // x y z w
  __m128 sq = _mm_mul_ps(v, v);
  __m128 pairs = _mm_add_ps(sq, spread<_MM_SHUFFLE(1, 0, 2, 3)>(sq));  // xx + ww, yy + zz
  return _mm_add_ss(pairs, spread<_MM_SHUFFLE(1, 1, 1, 1)>(pairs));
}

// (x, y, z, +0), as a btVector3 holds it: x and y in one load, which the compiler otherwise reads
// one by one and pairs.
inline __attribute__((always_inline)) __m128 lanesOf(glm::vec3 v) {
  double xy;
  std::memcpy(&xy, &v, sizeof xy);
  return _mm_movelh_ps(_mm_castpd_ps(_mm_load_sd(&xy)), _mm_load_ss(&v.z));
}
#endif

// sameBits(a, b); with SSE in one compare of all four elements.
inline __attribute__((always_inline)) bool sameTurn(glm::quat a, const glm::quat& b) {
#if defined(__SSE2__)
  float a4[4], b4[4];
  std::memcpy(a4, &a, sizeof a4);
  std::memcpy(b4, &b, sizeof b4);
  __m128i equal = _mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(a4)), _mm_castps_si128(_mm_loadu_ps(b4)));
  return _mm_movemask_epi8(equal) == 0xffff;
#else
  return sameBits(a, b);
#endif
}

// glm::dot(q, q) bit for bit: (ww + xx) + (yy + zz).
inline __attribute__((always_inline)) float squared(glm::quat q) {
#if defined(__SSE2__)
  return _mm_cvtss_f32(squaredLanes(q));
#else
  return glm::dot(q, q);
#endif
}

// Whether every element of the position is finite: a product with zero is 0 for a finite value and
// NaN otherwise, and a NaN carries through the sum. With SSE the products are compared with zero
// lane by lane, which tells the same.
inline __attribute__((always_inline)) bool finitePosition(glm::vec3 p) {
#if defined(__SSE2__)
  __m128 zero = _mm_setzero_ps();
  return _mm_movemask_ps(_mm_cmpneq_ps(_mm_mul_ps(lanesOf(p), zero), zero)) == 0;
#else
  return ((p.x * 0.0f + p.y * 0.0f) + p.z * 0.0f) == 0;
#endif
}

// Whether the position is finite and the rotation usable, sharing glm::normalize's dot product, which
// `square` gets: as finitePosition, with the square's product too, which catches every rotation
// element and a rotation too long to square (whose normalisation would give a zero quaternion).
// The scalar form, which the lone setTransform keeps (the vector form would only grow its callers).
inline __attribute__((always_inline)) bool usablePoseScalar(glm::vec3 p, glm::quat rotation, float& square) {
  square = glm::dot(rotation, rotation);
  float probe = (p.x * 0.0f + p.y * 0.0f) + (p.z * 0.0f + square * 0.0f);
  return probe == 0 && square > 1e-12f;
}

// The same, with SSE where there is.
inline __attribute__((always_inline)) bool usablePose(glm::vec3 p, glm::quat rotation, float& square) {
#if defined(__SSE2__)
  __m128 squares = squaredLanes(rotation);
  square = _mm_cvtss_f32(squares);
  __m128 zero = _mm_setzero_ps();
  __m128 probe = _mm_add_ps(_mm_mul_ps(lanesOf(p), zero), _mm_mul_ps(squares, zero));
  return _mm_movemask_ps(_mm_cmpneq_ps(probe, zero)) == 0 && square > 1e-12f;
#else
  return usablePoseScalar(p, rotation, square);
#endif
}

// t's origin = toBt(p); with SSE in one store.
inline __attribute__((always_inline)) void placeOrigin(btTransform& t, glm::vec3 p) {
#if defined(__SSE2__)
  _mm_storeu_ps(&t.getOrigin()[0], lanesOf(p));
#else
  t.setOrigin(toBt(p));
#endif
}

// rotation * scale (its unit rotation, as glm multiplies a quaternion by a scalar) is returned;
// `pose` gets Bullet's setRotation of it and the origin `position`, and `moved`, when given, the
// frame of an unrotated shift by `shiftOrigin`: the pose's basis as movedBasis turns it and the
// origin transformed(pose, shiftOrigin), which with SSE is taken from the rows as they are built.
// Bit for bit either way.
inline __attribute__((always_inline)) glm::quat turnPose(glm::quat rotation, float scale, glm::vec3 position,
                                                         btTransform& pose, btTransform* moved,
                                                         const btVector3& shiftOrigin) {
  btMatrix3x3& basis = pose.getBasis();
#if defined(__SSE2__)
  // Bullet's scalar formula, lane by lane: each lane does the float operations of one element in
  // its order. Row i is 1 - (a + b) on the diagonal and a + b or a - b off it, as
  // (p ^ flips) + (q ^ flips) plus a row constant: 1 on the diagonal, where the sign of the sum is
  // lost anyway (1 - (a + b) = 1 + (-a + -b) also when the sum is zero), and -0 elsewhere, which
  // adds nothing; x - y is x + -y exactly. The fourth lane multiplies by a zero and adds +0, which
  // leaves the +0 a basis row carries there.
  float q4[4];
  std::memcpy(q4, &rotation, sizeof q4);
  const __m128 u = _mm_mul_ps(_mm_loadu_ps(q4), _mm_set1_ps(scale));  // x y z w
  __m128 sq = _mm_mul_ps(u, u);
  __m128 d = _mm_add_ss(_mm_add_ss(_mm_add_ss(sq, spread<_MM_SHUFFLE(3, 2, 1, 1)>(sq)), _mm_movehl_ps(sq, sq)),
                        spread<_MM_SHUFFLE(3, 2, 1, 3)>(sq));
  __m128 s = _mm_div_ss(_mm_set_ss(2.0f), d);                     // s 0 0 0
  __m128 us = _mm_mul_ps(u, spread<_MM_SHUFFLE(1, 0, 0, 0)>(s));  // xs ys zs 0
  auto lanes = [](float a, float b, float c) { return _mm_setr_ps(a, b, c, 0.0f); };
  auto sum = [&](__m128 p, __m128 q, __m128 pFlip, __m128 qFlip) __attribute__((always_inline)) {
    return _mm_add_ps(_mm_xor_ps(p, pFlip), _mm_xor_ps(q, qFlip));
  };
  // yy xy xz | zz wz wy
  __m128 s0 = sum(_mm_mul_ps(spread<_MM_SHUFFLE(3, 0, 0, 1)>(u), spread<_MM_SHUFFLE(3, 2, 1, 1)>(us)),
                  _mm_mul_ps(spread<_MM_SHUFFLE(3, 3, 3, 2)>(u), spread<_MM_SHUFFLE(3, 1, 2, 2)>(us)),
                  lanes(-0.0f, 0.0f, 0.0f), lanes(-0.0f, -0.0f, 0.0f));
  // xy xx yz | wz zz wx
  __m128 s1 = sum(_mm_mul_ps(spread<_MM_SHUFFLE(3, 1, 0, 0)>(u), spread<_MM_SHUFFLE(3, 2, 0, 1)>(us)),
                  _mm_mul_ps(spread<_MM_SHUFFLE(3, 3, 2, 3)>(u), spread<_MM_SHUFFLE(3, 0, 2, 2)>(us)),
                  lanes(0.0f, -0.0f, 0.0f), lanes(0.0f, -0.0f, -0.0f));
  // xz yz xx | wy wx yy
  __m128 s2 = sum(_mm_mul_ps(spread<_MM_SHUFFLE(3, 0, 1, 0)>(u), spread<_MM_SHUFFLE(3, 0, 2, 2)>(us)),
                  _mm_mul_ps(spread<_MM_SHUFFLE(3, 1, 3, 3)>(u), spread<_MM_SHUFFLE(3, 1, 0, 1)>(us)),
                  lanes(0.0f, 0.0f, -0.0f), lanes(-0.0f, 0.0f, -0.0f));
  // Three calls, not a loop: a loop's count and test would cost a third again.
  auto row = [&](int i, __m128 sum, __m128 constant) __attribute__((always_inline)) {
    __m128 r = _mm_add_ps(sum, constant);
    _mm_storeu_ps(&basis[i][0], r);
    if (moved) _mm_storeu_ps(&moved->getBasis()[i][0], movedRow(r));
    return r;
  };
  __m128 r0 = row(0, s0, lanes(1.0f, -0.0f, -0.0f));
  __m128 r1 = row(1, s1, lanes(-0.0f, 1.0f, -0.0f));
  __m128 r2 = row(2, s2, lanes(-0.0f, -0.0f, 1.0f));
  __m128 origin = lanesOf(position);
  _mm_storeu_ps(&pose.getOrigin()[0], origin);
  if (moved)
    _mm_storeu_ps(&moved->getOrigin()[0], transformedLanes(r0, r1, r2, origin, _mm_loadu_ps(&shiftOrigin[0])));
  float unit4[4];
  _mm_storeu_ps(unit4, u);
  glm::quat unit;
  std::memcpy(&unit, unit4, sizeof unit);
  return unit;
#else
  glm::quat unit = rotation * scale;
  basis.setRotation(toBt(unit));
  pose.setOrigin(toBt(position));
  if (moved) {
    movedBasis(basis, moved->getBasis());
    setTransformed(moved->getOrigin(), pose, shiftOrigin);
  }
  return unit;
#endif
}

// pose * r.shift, bit for bit, written into `out` (not `pose`).
inline __attribute__((always_inline)) void shiftedPose(const btTransform& pose, const BodyRecord& r, btTransform& out) {
  if (!r.shiftMovesOnly) {
    out = pose * r.shift;
    return;
  }
  out.setOrigin(transformed(pose, r.shift.getOrigin()));
  movedBasis(pose.getBasis(), out.getBasis());
}

const btTransform& userPose(const BodyRecord& r) { return r.shifted ? r.pose : r.body->getWorldTransform(); }

// Sets how the record's shapes sit in Bullet (shift or compound); returns the compound to use.
std::unique_ptr<btCompoundShape> makeCompound(BodyRecord& r) {
  r.shifted = shiftable(r);
  r.shift = r.shifted ? toBt(r.shapes[0].center, r.shapes[0].rotation) : btTransform::getIdentity();
  r.shiftMovesOnly = movesOnly(r.shift);
  if (!needsCompound(r)) return nullptr;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(r.children.size()));
  for (size_t i = 0; i < r.children.size(); ++i) {
    compound->addChildShape(toBt(r.shapes[i].center, r.shapes[i].rotation), r.children[i].get());
  }
  return compound;
}

btCollisionShape* collisionShape(const BodyRecord& r) {
  return r.compound ? r.compound.get() : r.children[0].get();
}

// Index into r.shapes for a Bullet child index, or -1 when it names none.
int shapeIndex(const BodyRecord& r, int bulletIndex) {
  if (!r.compound) return 0;  // a direct shape carries no child index
  return bulletIndex >= 0 && bulletIndex < static_cast<int>(r.shapes.size()) ? bulletIndex : -1;
}

// Diagonal inertia about the body origin, mass shared by volume. Bullet keeps
// only a diagonal local inertia, so products of inertia from offset or
// rotated shapes are dropped.
btVector3 bodyInertia(const BodyRecord& r) {
  float totalVolume = 0;
  for (const ShapeDesc& s : r.shapes) totalVolume += shapeVolume(s);
  glm::mat3 sum(0.0f);
  for (size_t i = 0; i < r.shapes.size(); ++i) {
    const ShapeDesc& s = r.shapes[i];
    float m = r.mass * shapeVolume(s) / totalVolume;
    btVector3 local;
    r.children[i]->calculateLocalInertia(m, local);
    glm::mat3 rot = glm::mat3_cast(glm::normalize(s.rotation));
    glm::mat3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
    glm::mat3 offset =
        m * (glm::dot(s.center, s.center) * glm::mat3(1.0f) - glm::outerProduct(s.center, s.center));
    sum += rot * diag * glm::transpose(rot) + offset;
  }
  return {sum[0][0], sum[1][1], sum[2][2]};
}

// Mass, inertia and gravity; Bullet scales the gravity force by the mass.
void applyMass(BodyRecord& r) {
  btRigidBody& b = *r.body;
  bool dynamic = r.kind == BodyKind::Dynamic;
  b.setMassProps(dynamic ? r.mass : 0, dynamic ? bodyInertia(r) : btVector3(0, 0, 0));
  // A zero mass makes Bullet flag the body static, which a kinematic one is not.
  int flags = b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
  if (r.kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
  b.setCollisionFlags(flags);
  b.updateInertiaTensor();
  b.setGravity(btVector3(0, dynamic && r.useGravity ? -kGravity : 0, 0));
}

// Collision flags, mass and CCD for the record's kind. Run while the body is
// out of the world: Bullet sorts bodies into lists when they are added.
void configureBody(BodyRecord& r) {
  btRigidBody& b = *r.body;
  applyMass(r);
  int flags = b.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (r.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.setCollisionFlags(flags);
  float extent = thinnestExtent(r.shapes);
  b.setCcdMotionThreshold(r.kind == BodyKind::Dynamic ? kCcdThresholdFraction * extent : 0);
  b.setCcdSweptSphereRadius(kSweptRadiusFraction * extent);
  // Pairs of two inactive bodies are skipped, so kinematic bodies stay awake
  // to keep meeting sleeping balls and scenery.
  b.forceActivationState(r.kind == BodyKind::Kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

// The record's Bullet body over its shapes, with our settings: no Bullet gravity or damping
// (step() applies ours), our sleep thresholds, and the record reachable from the body.
void makeBulletBody(BodyRecord& r, const btTransform& start, float friction, float restitution) {
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, collisionShape(r));
  info.m_startWorldTransform = start;
  info.m_friction = friction;
  info.m_restitution = restitution;
  info.m_linearDamping = 0;  // drag is applied in step() with its own formula
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  r.body = std::make_unique<btRigidBody>(info);
  r.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  r.body->setUserIndex(static_cast<int>(r.id.index));
  r.body->setUserPointer(&r);
  configureBody(r);
}

// The Bullet frame a kinematic body entered the last step with (any other body's interpolation
// transform, which Bullet keeps itself).
void setStepFrame(BodyRecord& r, const btTransform& frame) {
  r.body->setInterpolationWorldTransform(frame);
  r.stepBullet = frame.getOrigin();
}

// Zero velocity, and a kinematic body's next derived velocity starts from
// where it is now.
void stopMotion(BodyRecord& r) {
  btRigidBody& b = *r.body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  setStepFrame(r, b.getWorldTransform());
  b.clearForces();
  r.stepPose = userPose(r);
  r.stepBasisTurned = false;
  r.shiftedLinear = btVector3(0, 0, 0);
  r.stepRotation = r.rotation;
  r.touched = true;
  r.owes = false;  // its velocities are these zeros
}

// Scenery and triggers meet moving bodies only: no other pair can report,
// and static scenery inside a trigger must not.
std::pair<int, int> filterFor(const BodyRecord& r) {
  if (r.trigger) return {kGroupTrigger, kGroupMoving};
  if (r.kind == BodyKind::Static) return {kGroupScenery, kGroupMoving};
  return {kGroupMoving, kGroupAll};
}

// Bullet's combiners are process-wide; every world installs the same ones.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) / 2;
}
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) / 2;
}

// Settles a kinematic body (a static one owes nothing).
void settleKinematic(const btCollisionObject* o);

// Bullet's CCD also adds look-ahead contacts that stop a fast body at the
// wall with zero restitution, so a shot would die on the post. Without them
// CCD only clamps the motion, and the next step's real contact bounces the
// body. They would also show up among the manifolds without shape ids.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    awake_.reserve(kEventReserve);
  }
  void createPredictiveContacts(btScalar) override {}

  // The world derives every kinematic body's velocity itself (takeMove and settle), so Bullet's
  // own derivation, a matrix inverse per body, is skipped.
  void saveKinematicState(btScalar) override {}

  // Bullet's box pass, in its order, over the objects that can be awake: every one not static, and
  // a static one only if something woke it (static bodies sleep from when they join the world).
  // The scenery no longer costs a look per step. The list follows every change of the world's
  // objects and every wake-up of a static body in the world (staticWoken).
  void updateAabbs() override {
    if (m_forceUpdateAllAabbs) {
      btDiscreteDynamicsWorld::updateAabbs();
      return;
    }
    if (awakeListStale_) {
      awakeListStale_ = false;
      awake_.clear();
      for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isStaticObject() || o->isActive()) awake_.push_back(o);
      }
    }
    for (btCollisionObject* o : awake_)
      if (o->isActive()) updateSingleAabb(o);
  }
  void staticWoken() { awakeListStale_ = true; }
  void addCollisionObject(btCollisionObject* o, int group, int mask) override {
    awakeListStale_ = true;
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  }
  void removeCollisionObject(btCollisionObject* o) override {
    awakeListStale_ = true;
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }
  void addRigidBody(btRigidBody* b) override {
    awakeListStale_ = true;
    btDiscreteDynamicsWorld::addRigidBody(b);
  }
  void addRigidBody(btRigidBody* b, int group, int mask) override {
    awakeListStale_ = true;
    btDiscreteDynamicsWorld::addRigidBody(b, group, mask);
  }
  void removeRigidBody(btRigidBody* b) override {
    awakeListStale_ = true;
    btDiscreteDynamicsWorld::removeRigidBody(b);
  }

  // Bullet's solver reads the velocities of a kinematic body only in a pair with a dynamic body
  // it touches; those are settled first.
  void solveConstraints(btContactSolverInfo& info) override {
    btPersistentManifold* const* manifolds = m_dispatcher1->getInternalManifoldPointer();
    for (int i = 0, n = m_dispatcher1->getNumManifolds(); i < n; ++i) {
      const btPersistentManifold& m = *manifolds[i];
      if (m.getNumContacts() == 0) continue;
      const btCollisionObject* a = m.getBody0();
      const btCollisionObject* b = m.getBody1();
      bool aMoves = !a->isStaticOrKinematicObject();
      // Two dynamic bodies owe nothing; in a pair without one the solver reads nothing.
      if (aMoves != !b->isStaticOrKinematicObject()) settleKinematic(aMoves ? b : a);
    }
    btDiscreteDynamicsWorld::solveConstraints(info);
  }

  // No body has a motion state, so Bullet's pass over the bodies to feed them is skipped.
  void synchronizeMotionStates() override {}

  // Bullet's pass, without its damping when a body has none (its only kind: drag is applied in
  // beginStep), which scales the velocities by pow(1, dt) = 1 and leaves every bit as it was.
  // Bodies are made without Bullet's additional damping.
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isStaticOrKinematicObject()) continue;
      if (b->getLinearDamping() != 0 || b->getAngularDamping() != 0) b->applyDamping(dt);
      b->predictIntegratedTransform(dt, b->getInterpolationWorldTransform());
    }
  }

  // Between the solver and the move: speed limits hold for the step that would break them.
  void integrateTransforms(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      auto* r = static_cast<BodyRecord*>(b->getUserPointer());
      if (!r || b->isStaticOrKinematicObject()) continue;
      // Bullet integrates exactly the awake dynamic bodies.
      r->moved = b->isActive();
      if (r->maxSpeed <= 0) continue;
      btScalar speed = b->getLinearVelocity().length();
      if (speed > r->maxSpeed) b->setLinearVelocity(b->getLinearVelocity() * (r->maxSpeed / speed));
    }
    btDiscreteDynamicsWorld::integrateTransforms(dt);
  }

 private:
  std::vector<btCollisionObject*> awake_;  // in the world's order
  bool awakeListStale_ = true;

 public:
};

class RayCallback : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
      : ClosestRayResultCallback(from, to), ignore_(ignore) {
    m_collisionFilterGroup = kGroupAll;
    m_collisionFilterMask = kGroupAll;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != ignore_ && object->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // Bullet puts the compound child index in m_triangleIndex.
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
  int child = -1;

 private:
  const btCollisionObject* ignore_;
};

auto contactKey(const ContactEvent& e) { return std::tie(e.a, e.b, e.partA, e.partB); }
// Orders as objects, so sorts and walks inline them.
constexpr auto contactLess = [](const ContactEvent& x, const ContactEvent& y) { return contactKey(x) < contactKey(y); };

auto overlapPair(const TriggerEvent& e) { return std::tie(e.trigger, e.other); }
constexpr auto overlapPairLess = [](const TriggerEvent& x, const TriggerEvent& y) {
  return overlapPair(x) < overlapPair(y);
};
constexpr auto overlapLess = [](const TriggerEvent& x, const TriggerEvent& y) {
  return std::tie(x.trigger, x.other, x.triggerPart, x.otherPart) <
         std::tie(y.trigger, y.other, y.triggerPart, y.otherPart);
};

// Walks two sorted lists; emit(before, now) gets null for the missing side.
template <class T, class Less, class Emit>
void diffSorted(const std::vector<T>& before, const std::vector<T>& now, Less less, Emit emit) {
  size_t i = 0;
  size_t j = 0;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && less(before[i], now[j]))) {
      emit(&before[i++], nullptr);
    } else if (i == before.size() || less(now[j], before[i])) {
      emit(nullptr, &now[j++]);
    } else {
      emit(&before[i++], &now[j++]);
    }
  }
}

void appendPoint(ContactEvent& e, const ContactPoint& p) {
  if (e.pointCount < static_cast<int>(e.points.size())) e.points[e.pointCount++] = p;
}

glm::vec3 centroid(const ContactEvent& e) {
  glm::vec3 sum(0.0f);
  for (int i = 0; i < e.pointCount; ++i) sum += e.points[i].point;
  return sum / static_cast<float>(e.pointCount);
}

// The angular velocity that turns by `turn` (a unit quaternion) in dt seconds the shorter way:
// axis * angle / dt, with angle = 2 atan(|xyz| / w). A turn of a step is small, and there
// atan(t) / t is its series to t^8 (the next term is below float precision for t < 1/4).
glm::vec3 spin(glm::quat turn, float dt) {
  if (turn.w < 0) turn = -turn;
  glm::vec3 axis(turn.x, turn.y, turn.z);
  float sine2 = glm::dot(axis, axis);  // sin^2 of half the angle
  if (!(sine2 > 0)) return glm::vec3(0.0f);
  float t2 = sine2 / (turn.w * turn.w);
  if (t2 < 1.0f / 16) {
    float atanOverT = 1 - t2 * (1.0f / 3 - t2 * (1.0f / 5 - t2 * (1.0f / 7 - t2 * (1.0f / 9))));
    return axis * (2 * atanOverT / (turn.w * dt));
  }
  float sine = std::sqrt(sine2);
  return axis * (2 * std::atan2(sine, turn.w) / (sine * dt));
}

// The origin of the pose the body entered the step with.
glm::vec3 stepOrigin(const BodyRecord& r) {
  if (r.kind != BodyKind::Kinematic) return r.stepOrigin;
  return toGlm(r.shifted ? r.stepPose.getOrigin() : r.stepBullet);
}

inline __attribute__((always_inline)) glm::vec3 pointVelocity(const BodyRecord& r, glm::vec3 point) {
  return r.stepLinear + glm::cross(r.stepAngular, point - stepOrigin(r));
}

// A kinematic body's velocity is that of its move into the step: from the Bullet frame it
// entered the last step with (stepBullet) to the one it has now, and its spin
// from the rotation it had then to the one it has now, by the shorter way; a body that did not
// turn has no spin. Bullet is handed both, as its own derivation would leave them. The step takes
// the move (and moves the body's step pose on); settle hands the velocities over when they are
// needed, from the move alone.
// out = a - b, as Bullet subtracts: the three differences and a +0 fourth element. With SSE in one
// go; the compiler splits Bullet's form into a pair and a single.
inline __attribute__((always_inline)) void setDifference(btVector3& out, const btVector3& a, const btVector3& b) {
#if defined(__SSE2__)
  const __m128 firstThree = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  _mm_storeu_ps(&out[0], _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(&a[0]), _mm_loadu_ps(&b[0])), firstThree));
#else
  out = a - b;
#endif
}

void takeMove(btRigidBody& b, BodyRecord& r, float dt) {
  BodyRecord::Move& m = r.move;
  const btTransform& now = b.getWorldTransform();
  setDifference(m.bullet, now.getOrigin(), r.stepBullet);
  m.from = r.stepRotation;
  m.dt = dt;
  m.shifted = r.shifted;
  r.stepRotation = r.rotation;
  r.stepBullet = now.getOrigin();
  if (!r.shifted) {
    b.setInterpolationWorldTransform(now);  // the whole frame, for setShape
  } else {
    // Bullet's velocity is the shape centre's; the pose's is derived the same way.
    setDifference(m.pose, r.pose.getOrigin(), r.stepPose.getOrigin());
    r.stepPose.getOrigin() = r.pose.getOrigin();
    r.stepBasisTurned = r.basisTurnKnown;
    if (!r.basisTurnKnown) r.stepPose.getBasis() = r.pose.getBasis();
  }
  r.owes = true;
}

// The pose a body placed by a shift entered the last step with.
btTransform stepPoseOf(const BodyRecord& r) {
  btTransform pose = r.stepPose;
  if (r.stepBasisTurned) pose.getBasis().setRotation(toBt(r.stepRotation));
  return pose;
}

void settle(BodyRecord& r) {
  if (!r.owes) return;
  r.owes = false;
  const BodyRecord::Move& m = r.move;
  btRigidBody& b = *r.body;
  btVector3 linear = m.bullet / m.dt;
  btVector3 angular(0, 0, 0);
  if (!sameBits(r.stepRotation, m.from)) angular = toBt(spin(r.stepRotation * glm::conjugate(m.from), m.dt));
  b.setLinearVelocity(linear);
  b.setAngularVelocity(angular);
  b.setInterpolationLinearVelocity(linear);
  b.setInterpolationAngularVelocity(angular);
  if (m.shifted) r.shiftedLinear = m.pose / m.dt;
  r.stepLinear = toGlm(m.shifted ? r.shiftedLinear : linear);
  r.stepAngular = toGlm(angular);
}

void settleKinematic(const btCollisionObject* o) {
  if (auto* r = static_cast<BodyRecord*>(o->getUserPointer())) settle(*r);
}

bool fitsSpheresOnly(const BodyDesc& d) {
  return d.trigger && d.kind == BodyKind::Static && d.shapes.size() == 1 && d.shapes[0].kind == ShapeKind::Box &&
         !placedOffOrigin(d.shapes);
}

bool loneSphere(const BodyRecord& r) {
  return !r.compound && !r.shifted && r.shapes[0].kind == ShapeKind::Sphere;
}

// Bullet's sphere-box contact (btSphereBoxCollisionAlgorithm) step for step in the same float
// operations: the sphere centre in the box frame, the closest point of the box shrunk by its
// margin, and the distance beyond radius plus margin. Overlap is a distance of at most 0.
bool sphereOverlapsBox(const btTransform& box, const btBoxShape& shape, const btVector3& centre,
                       btScalar radius) {
  const btVector3& half = shape.getHalfExtentsWithoutMargin();
  btScalar margin = shape.getMarginNV();  // a box does not override the margin's getter
  btVector3 rel = box.invXform(centre);
  btVector3 closest = rel;
  closest.setX(btMax(-half.getX(), btMin(half.getX(), closest.getX())));
  closest.setY(btMax(-half.getY(), btMin(half.getY(), closest.getY())));
  closest.setZ(btMax(-half.getZ(), btMin(half.getZ(), closest.getZ())));
  btVector3 normal = rel - closest;
  btScalar dist2 = normal.length2();
  if (dist2 <= SIMD_EPSILON) return true;  // the centre is inside the shrunk box
  return btSqrt(dist2) - (radius + margin) <= kOverlapDistance;
}

}  // namespace

// Keeps the groups and masks of each proxy, and drops pairs of one family. Each body's user
// pointer holds its record.
struct FamilyFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    bool groups = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                  (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    if (!groups) return false;
    auto record = [](btBroadphaseProxy* p) {
      return static_cast<const BodyRecord*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
    };
    const BodyRecord* ra = record(a);
    const BodyRecord* rb = record(b);
    if (!ra || !rb) return true;
    if (ra->family != 0 && ra->family == rb->family) return false;
    return (ra->layerMask >> (rb->layer & 31) & 1u) && (rb->layerMask >> (ra->layer & 31) & 1u);
  }
};

struct PhysicsWorld::Impl {
  struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<BodyRecord> record;
  };

  btDefaultCollisionConfiguration config;
  // Bullet's default configuration meets a sphere and a box (the ball and every wall, post and
  // the pitch) with its general convex test: an iterative search, and a penetration solver when the
  // ball sinks into its margin, which it does resting on the pitch. Its own sphere-box test finds
  // the same closest points directly; the spheres-only triggers use the same test.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  FamilyFilter familyFilter;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  // Events of the last step, the pairs touching after it, and a scratch list
  // swapped with the latter every step so no step allocates.
  std::vector<ContactEvent> contacts, touching, touchingNext;
  std::vector<TriggerEvent> triggers, overlapping, overlappingNext;
  BulletReplay* replay = nullptr;  // recording this world's steps, if any
  std::vector<BodyRecord*> sphereTriggers;  // spheres-only triggers alive
  // Enabled dynamic and kinematic bodies in slot order, rebuilt at the next step after a body
  // appears, goes, or is enabled or disabled; the list of the last step is kept until then so
  // its bodies' moved flags are cleared.
  std::vector<BodyRecord*> movers;
  // The movers of one sphere that are not triggers (what spheres-only triggers meet), in the same
  // order; rebuilt with them, and also after a change of kind or shape.
  std::vector<BodyRecord*> sphereMovers;
  // The movers that were dynamic, in the same order: only those can have moved (and the flag of a
  // body that turned kinematic since is cleared through the list it was on).
  std::vector<BodyRecord*> dynamicMovers;
  bool moversChanged = true;
  // Bodies whose bounding box is stale (see BodyRecord::aabbStale); a body leaves it when destroyed.
  std::vector<BodyRecord*> stale;
  bool boxesLeftToStep = false;  // some body's boxLeftToStep was set since the last step
  bool profile = false;
  double bulletSeconds = 0;

  Impl();
  ~Impl();

  BodyRecord* find(BodyId id) const;
  BodyRecord& recordOf(const btCollisionObject* object) const;
  BodyId takeSlot();
  void addToWorld(BodyRecord& r);
  void removeFromWorld(BodyRecord& r);
  void testSphereTriggers();
  template <class Change>
  void rebuild(BodyRecord& r, Change change);
  bool resizeInPlace(BodyRecord& r, size_t index, const ShapeDesc& shape);
  void wake(BodyRecord& r);
  void markStale(BodyRecord& r);
  bool place(BodyRecord& r, glm::vec3 position, glm::quat rotation, bool together);
  void refreshMovers();

  void beginStep(float dt);
  void gatherManifold(const btPersistentManifold& m);
  void addContactPoint(const BodyRecord& r0, const BodyRecord& r1, int part0, int part1,
                       const btManifoldPoint& p);
  void addOverlap(const BodyRecord& r0, const BodyRecord& r1, int part0, int part1);
  void finishTouches();
  void emitEvents();
};

PhysicsWorld::Impl::Impl() {
  // Bullet's combining rules and broadphase margin are process-wide: set once, so worlds on several
  // threads never race.
  [[maybe_unused]] static const bool combiningSet = [] {
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    gCalculateCombinedFrictionCallback = &averageFriction;
    gDbvtMargin = kBroadphaseMargin;
    return true;
  }();
  for (auto* list : {&contacts, &touching, &touchingNext}) list->reserve(kEventReserve);
  for (auto* list : {&triggers, &overlapping, &overlappingNext}) list->reserve(kEventReserve);
  movers.reserve(kEventReserve);
  sphereMovers.reserve(kEventReserve);
  dynamicMovers.reserve(kEventReserve);
  stale.reserve(kEventReserve);
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  world.getPairCache()->setOverlapFilterCallback(&familyFilter);
  // Static scenery never moves by itself; setTransform refreshes a box when it is moved.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  if (replay) replay->stopRecording();
  // Bullet's world touches its bodies when it is torn down.
  for (Slot& s : slots) {
    if (s.record && s.record->enabled) removeFromWorld(*s.record);
  }
}

// No slot has generation 0, so the empty id matches none.
BodyRecord* PhysicsWorld::Impl::find(BodyId id) const {
  if (id.index >= slots.size()) return nullptr;
  const Slot& s = slots[id.index];
  return s.generation == id.generation ? s.record.get() : nullptr;
}

BodyRecord& PhysicsWorld::Impl::recordOf(const btCollisionObject* object) const {
  return *slots[static_cast<size_t>(object->getUserIndex())].record;
}

BodyId PhysicsWorld::Impl::takeSlot() {
  if (freeSlots.empty()) {
    slots.emplace_back();
    return {static_cast<uint32_t>(slots.size() - 1), slots.back().generation};
  }
  uint32_t index = freeSlots.back();
  freeSlots.pop_back();
  return {index, slots[index].generation};
}

void PhysicsWorld::Impl::removeFromWorld(BodyRecord& r) {
  if (!r.spheresOnly) world.removeRigidBody(r.body.get());
}

void PhysicsWorld::Impl::addToWorld(BodyRecord& r) {
  if (r.spheresOnly) return;
  auto [group, mask] = filterFor(r);
  world.addRigidBody(r.body.get(), group, mask);
}

// Bullet wants a body out of the world while its kind or shape changes.
template <class Change>
void PhysicsWorld::Impl::rebuild(BodyRecord& r, Change change) {
  if (r.enabled) removeFromWorld(r);
  change();
  if (r.enabled) addToWorld(r);
}

// A sphere or capsule that stays one, in a body that stays direct or compound, changes its Bullet
// shape's size in place: the body stays in the world with its pairs and contact points (Bullet
// refreshes those points every step), and nothing is allocated. False when that does not fit.
bool PhysicsWorld::Impl::resizeInPlace(BodyRecord& r, size_t index, const ShapeDesc& shape) {
  ShapeDesc before = r.shapes[index];
  if (shape.kind != before.kind || shape.kind == ShapeKind::Box) return false;
  r.shapes[index] = shape;
  if (needsCompound(r) != (r.compound != nullptr)) {
    r.shapes[index] = before;
    return false;
  }
  btTransform pose = userPose(r);
  bool wasShifted = r.shifted;
  btTransform stepPose = wasShifted ? stepPoseOf(r) : r.body->getInterpolationWorldTransform();
  btCollisionShape& child = *r.children[index];
  if (shape.kind == ShapeKind::Sphere) {
    static_cast<btSphereShape&>(child).setUnscaledRadius(shape.radius);
  } else {
    static_cast<AdjustableCapsule&>(child).resize(shape);
  }
  r.shifted = shiftable(r);
  r.shift = r.shifted ? toBt(shape.center, shape.rotation) : btTransform::getIdentity();
  r.shiftMovesOnly = movesOnly(r.shift);
  r.basisTurnKnown = false;
  if (r.compound) r.compound->updateChildTransform(static_cast<int>(index), toBt(shape.center, shape.rotation));
  if (r.shifted || wasShifted) {
    r.pose = pose;
    r.stepPose = stepPose;
    r.stepBasisTurned = false;
    r.body->setWorldTransform(pose * r.shift);
    bool kinematic = r.kind == BodyKind::Kinematic;
    setStepFrame(r, kinematic ? stepPose * r.shift : r.body->getWorldTransform());
  }
  r.touched = true;
  // The kind is unchanged, so the flags Bullet sorted the body by stay; mass, inertia and the
  // swept sphere follow the new size.
  configureBody(r);
  if (r.kind == BodyKind::Static) world.staticWoken();  // configureBody sets every body awake
  // Bullet keeps a pair's contact points in the shapes' own frames and drops one only when the
  // bodies move apart, so a point on the old surface would outlive a shrink: the pairs start
  // over from what the shapes touch now.
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    if (m.getBody0() == r.body.get() || m.getBody1() == r.body.get()) m.clearManifold();
  }
  if (r.enabled) markStale(r);
  wake(r);
  return true;
}

void PhysicsWorld::Impl::wake(BodyRecord& r) {
  if (r.kind == BodyKind::Dynamic) r.body->activate(true);
}

void PhysicsWorld::Impl::markStale(BodyRecord& r) {
  if (!r.aabbStale) stale.push_back(&r);
  r.aabbStale = true;
}

void PhysicsWorld::Impl::refreshMovers() {
  for (BodyRecord* r : dynamicMovers) r->moved = false;
  if (!moversChanged) return;
  moversChanged = false;
  movers.clear();
  sphereMovers.clear();
  dynamicMovers.clear();
  for (Slot& s : slots)
    if (BodyRecord* r = s.record.get(); r && r->enabled && r->kind != BodyKind::Static) {
      movers.push_back(r);
      if (!r->trigger && loneSphere(*r)) sphereMovers.push_back(r);
      if (r->kind == BodyKind::Dynamic) dynamicMovers.push_back(r);
    }
}

void PhysicsWorld::Impl::beginStep(float dt) {
  refreshMovers();
  boxesLeftToStep = false;
  for (BodyRecord* r : movers) {
    btRigidBody& b = *r->body;
    r->boxLeftToStep = false;  // Bullet refreshes it in this step
    if (r->kind != BodyKind::Dynamic && r->resting && !r->touched) continue;  // as it was
    if (r->kind != BodyKind::Dynamic) {
      r->resting = !r->touched;
      r->touched = false;
      // A kept move whose pose velocity this one would not overwrite is handed over first. Most
      // bodies are shifted, so that is asked first.
      if (!r->shifted && r->owes && r->move.shifted) settle(*r);
      takeMove(b, *r, dt);
      continue;
    }
    r->stepOrigin = toGlm(userPose(*r).getOrigin());
    if (b.isActive()) {
      b.setLinearVelocity(b.getLinearVelocity() / (1 + r->drag * dt));
      b.setAngularVelocity(b.getAngularVelocity() / (1 + r->angularDrag * dt));
    }
    r->stepLinear = toGlm(b.getLinearVelocity());
    r->stepAngular = toGlm(b.getAngularVelocity());
  }
}

void PhysicsWorld::Impl::gatherManifold(const btPersistentManifold& m) {
  if (m.getNumContacts() == 0) return;  // most pairs are boxes that overlap, no more
  const BodyRecord& r0 = recordOf(m.getBody0());
  const BodyRecord& r1 = recordOf(m.getBody1());
  // The filter groups keep triggers away from scenery and other triggers,
  // so a pair with a trigger is a trigger and a moving body.
  bool overlapOnly = r0.trigger || r1.trigger;
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    int part0 = shapeIndex(r0, p.m_index0);
    int part1 = shapeIndex(r1, p.m_index1);
    if (part0 < 0 || part1 < 0) continue;
    part0 = r0.shapes[static_cast<size_t>(part0)].part;
    part1 = r1.shapes[static_cast<size_t>(part1)].part;
    if (overlapOnly && p.getDistance() <= kOverlapDistance) {
      addOverlap(r0, r1, part0, part1);
      return;  // one overlap per manifold is enough
    }
    if (!overlapOnly && p.getDistance() <= kTouchDistance) addContactPoint(r0, r1, part0, part1, p);
  }
}

void PhysicsWorld::Impl::addContactPoint(const BodyRecord& r0, const BodyRecord& r1, int part0, int part1,
                                         const btManifoldPoint& p) {
  bool swap = r1.id.index < r0.id.index;
  const BodyRecord& a = swap ? r1 : r0;
  const BodyRecord& b = swap ? r0 : r1;
  int partA = swap ? part1 : part0;
  int partB = swap ? part0 : part1;
  ContactPoint point;
  point.point = toGlm((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
  // Bullet's normal points from body 1 to body 0.
  point.normal = toGlm(swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB);
  point.separation = p.getDistance();

  if (!touchingNext.empty()) {
    ContactEvent& last = touchingNext.back();
    if (last.a == a.id && last.b == b.id && last.partA == partA && last.partB == partB) {
      appendPoint(last, point);
      return;
    }
  }
  ContactEvent& e = touchingNext.emplace_back();
  e.a = a.id;
  e.b = b.id;
  e.userA = a.user;
  e.userB = b.user;
  e.partA = partA;
  e.partB = partB;
  appendPoint(e, point);
}

inline __attribute__((always_inline)) void PhysicsWorld::Impl::addOverlap(const BodyRecord& r0, const BodyRecord& r1,
                                                                          int part0, int part1) {
  bool triggerFirst = r0.trigger;
  const BodyRecord& t = triggerFirst ? r0 : r1;
  const BodyRecord& o = triggerFirst ? r1 : r0;
  TriggerEvent& e = overlappingNext.emplace_back();
  e.trigger = t.id;
  e.other = o.id;
  e.triggerUser = t.user;
  e.otherUser = o.user;
  e.triggerPart = triggerFirst ? part0 : part1;
  e.otherPart = triggerFirst ? part1 : part0;
}

// Sorts the gathered touches, merges part pairs split over several
// manifolds, keeps one overlap per trigger pair, and fills in velocities.
void PhysicsWorld::Impl::finishTouches() {
  // Most steps gather one touch and one overlap, or none: a list that short is in order as it is.
  if (touchingNext.size() > 1) std::sort(touchingNext.begin(), touchingNext.end(), contactLess);
  size_t kept = 0;
  for (size_t i = 0; i < touchingNext.size(); ++i) {
    if (kept > 0 && !contactLess(touchingNext[kept - 1], touchingNext[i])) {
      for (int k = 0; k < touchingNext[i].pointCount; ++k) {
        appendPoint(touchingNext[kept - 1], touchingNext[i].points[k]);
      }
    } else {
      if (kept != i) touchingNext[kept] = touchingNext[i];
      ++kept;
    }
  }
  touchingNext.resize(kept);
  for (ContactEvent& e : touchingNext) {
    glm::vec3 at = centroid(e);
    BodyRecord& a = *find(e.a);
    BodyRecord& b = *find(e.b);
    settle(a);
    settle(b);
    e.relativeVelocity = pointVelocity(a, at) - pointVelocity(b, at);
  }

  if (overlappingNext.size() < 2) return;
  std::sort(overlappingNext.begin(), overlappingNext.end(), overlapLess);
  auto last = std::unique(
      overlappingNext.begin(), overlappingNext.end(),
      [](const TriggerEvent& x, const TriggerEvent& y) { return overlapPair(x) == overlapPair(y); });
  overlappingNext.erase(last, overlappingNext.end());
}

void PhysicsWorld::Impl::emitEvents() {
  contacts.clear();
  diffSorted(touching, touchingNext, contactLess,
             [this](const ContactEvent* before, const ContactEvent* now) __attribute__((always_inline)) {
               ContactEvent& e = contacts.emplace_back(now ? *now : *before);
               if (now) {
                 e.phase = before ? ContactPhase::Persist : ContactPhase::Start;
                 return;
               }
               e.phase = ContactPhase::End;
               e.pointCount = 0;
               e.points = {};
               e.relativeVelocity = glm::vec3(0.0f);
             });
  touching.swap(touchingNext);
  touchingNext.clear();

  triggers.clear();
  diffSorted(overlapping, overlappingNext, overlapPairLess,
             [this](const TriggerEvent* before, const TriggerEvent* now) __attribute__((always_inline)) {
               if (before && now) return;  // most steps: the same overlaps
               TriggerEvent& e = triggers.emplace_back(now ? *now : *before);
               e.enter = now != nullptr;
             });
  overlapping.swap(overlappingNext);
  overlappingNext.clear();
}

// Triggers kept out of Bullet meet enabled moving bodies of one sphere, filtered as Bullet's pair
// filter would, at the pose the bodies entered the step (where Bullet tests its pairs).
// A sphere further than its radius (and a rounding allowance) outside the bounds of the box misses
// it; only the others take the exact test.
void PhysicsWorld::Impl::testSphereTriggers() {
  if (sphereTriggers.empty()) return;
  for (BodyRecord* t : sphereTriggers)
    if (!t->boundsKnown) {
      t->children[0]->getAabb(t->body->getWorldTransform(), t->boundsMin, t->boundsMax);
      t->boundsKnown = true;
    }
  for (BodyRecord* o : sphereMovers) {
    btVector3 centre = toBt(stepOrigin(*o));
    btScalar radius = static_cast<const btSphereShape&>(*o->children[0]).getRadius();
    // The sphere's reach as a box, once for every trigger: its rounding differs from widening each
    // trigger's bounds by far less than the allowance, so the exact test decides the same pairs.
    btScalar reach = radius + kBoundsAllowance;
    btVector3 near = centre - btVector3(reach, reach, reach);
    btVector3 far = centre + btVector3(reach, reach, reach);
    for (BodyRecord* t : sphereTriggers) {
      if (!t->enabled) continue;
      const btVector3& lo = t->boundsMin;
      const btVector3& hi = t->boundsMax;
      if (far.x() < lo.x() || near.x() > hi.x() || far.y() < lo.y() || near.y() > hi.y() || far.z() < lo.z() ||
          near.z() > hi.z())
        continue;
      if (t->family != 0 && t->family == o->family) continue;
      if (!(t->layerMask >> (o->layer & 31) & 1u) || !(o->layerMask >> (t->layer & 31) & 1u)) continue;
      const auto& box = static_cast<const btBoxShape&>(*t->children[0]);
      if (sphereOverlapsBox(t->body->getWorldTransform(), box, centre, radius))
        addOverlap(*t, *o, t->shapes[0].part, o->shapes[0].part);
    }
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDesc& desc) {
  if (const char* problem = bodyProblem(desc)) {
    logLine("physics: createBody rejected: %s", problem);
    return {};
  }
  auto r = std::make_unique<BodyRecord>();
  r->id = impl_->takeSlot();
  r->kind = desc.kind;
  r->trigger = desc.trigger;
  r->spheresOnly = desc.spheresOnly;
  if (r->spheresOnly && !fitsSpheresOnly(desc)) {
    logLine("physics: spheresOnly ignored: it needs a static trigger of one box at its origin");
    r->spheresOnly = false;
  }
  r->useGravity = desc.useGravity;
  r->mass = desc.mass;
  r->drag = desc.drag;
  r->angularDrag = desc.angularDrag;
  r->maxSpeed = desc.maxSpeed;
  r->user = desc.user;
  r->family = desc.family;
  r->layer = desc.layer;
  r->layerMask = desc.layerMask;
  r->shapes = desc.shapes;
  for (const ShapeDesc& s : desc.shapes) r->children.push_back(makeShape(s));
  r->compound = makeCompound(*r);
  r->pose = toBt(desc.position, desc.rotation);
  r->rotation = glm::normalize(desc.rotation);

  makeBulletBody(*r, r->pose * r->shift, desc.friction, desc.bounciness);
  stopMotion(*r);
  impl_->addToWorld(*r);

  BodyId id = r->id;
  if (r->spheresOnly) impl_->sphereTriggers.push_back(r.get());
  impl_->moversChanged = true;
  impl_->slots[id.index].record = std::move(r);
  return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (r->enabled) impl_->removeFromWorld(*r);
  if (r->spheresOnly) {
    auto& list = impl_->sphereTriggers;
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
  }
  auto& movers = impl_->movers;
  movers.erase(std::remove(movers.begin(), movers.end(), r), movers.end());
  auto& sphereMovers = impl_->sphereMovers;
  sphereMovers.erase(std::remove(sphereMovers.begin(), sphereMovers.end(), r), sphereMovers.end());
  auto& dynamicMovers = impl_->dynamicMovers;
  dynamicMovers.erase(std::remove(dynamicMovers.begin(), dynamicMovers.end(), r), dynamicMovers.end());
  if (r->aabbStale) {
    auto& stale = impl_->stale;
    stale.erase(std::remove(stale.begin(), stale.end(), r), stale.end());
  }
  impl_->moversChanged = true;
  Impl::Slot& slot = impl_->slots[id.index];
  slot.record.reset();
  slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
  impl_->freeSlots.push_back(id.index);
}

bool PhysicsWorld::alive(BodyId id) const { return impl_->find(id) != nullptr; }

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->enabled == enabled) return;
  r->enabled = enabled;
  impl_->moversChanged = true;
  if (!enabled) {
    impl_->removeFromWorld(*r);
    return;
  }
  // A kinematic body moved while disabled must not derive a jump velocity.
  if (r->kind == BodyKind::Kinematic) stopMotion(*r);
  impl_->addToWorld(*r);
  impl_->wake(*r);
}

bool PhysicsWorld::enabled(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r && r->enabled;
}

// setTransform's work on a found record, inline in both entry points.
inline __attribute__((always_inline)) bool PhysicsWorld::Impl::place(BodyRecord& r, glm::vec3 position,
                                                                     glm::quat rotation, bool together) {
  btTransform& world = r.body->getWorldTransform();
  btTransform& pose = r.shifted ? r.pose : world;
  // A rotation with the bits of the one that built the basis was usable then and would build the
  // same basis again: only the origins move (a player running straight). Only the batch call
  // looks, which keeps the lone call small enough to inline.
  if (together && r.basisTurnKnown && sameTurn(rotation, r.basisTurn)) {
    if (!finitePosition(position)) {
      logLine("physics: setTransform ignored: pose is not finite");
      return false;
    }
    placeOrigin(pose, position);
    if (r.shifted) setTransformed(world.getOrigin(), pose, r.shift.getOrigin());
  } else {
    // Every component finite and the rotation usable (usablePose). The lone call keeps the scalar
    // form.
    float square;
    const bool usable =
        together ? usablePose(position, rotation, square) : usablePoseScalar(position, rotation, square);
    if (!usable) {
      logLine("physics: setTransform ignored: pose is not finite");
      return false;
    }
    // Written in place: the same operations as building the transform and copying it over.
    float scale = 1.0f / std::sqrt(square);
    if (together) {
      // For a shift that only moves, the shifted basis comes from the same rows.
      bool movedBasisToo = r.shifted && r.shiftMovesOnly;
      r.rotation = turnPose(rotation, scale, position, pose, movedBasisToo ? &world : nullptr, r.shift.getOrigin());
      if (!movedBasisToo && r.shifted) world = pose * r.shift;
    } else {
      // The lone call is inlined into its callers, which the vector form would only grow.
      glm::quat unit = rotation * scale;
      r.rotation = unit;
      pose.getBasis().setRotation(toBt(unit));
      pose.setOrigin(toBt(position));
      if (r.shifted) shiftedPose(pose, r, world);
    }
    r.basisTurn = rotation;
    r.basisTurnKnown = together && r.kind != BodyKind::Dynamic;
  }
  // The step derives a kinematic body's velocity from the interpolation
  // transform (its pose after the last step) to this one.
  if (r.kind != BodyKind::Kinematic) r.body->setInterpolationWorldTransform(world);
  r.touched = true;
  // The step refreshes every moving body's box anyway; only a ray cast before it needs this one
  // sooner. Poses handed over together leave a moving body's box to that step alone.
  if (r.enabled) {
    if (together && r.kind != BodyKind::Static) {
      r.boxLeftToStep = true;
      boxesLeftToStep = true;
    } else {
      markStale(r);
    }
  }
  r.boundsKnown = false;
  wake(r);
  return true;
}

bool PhysicsWorld::setTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
  BodyRecord* r = impl_->find(id);
  return r && impl_->place(*r, position, rotation, false);
}

void PhysicsWorld::setTransforms(BodyPose* poses, size_t count) {
  Impl& m = *impl_;
  // find() with the slot list read once: placing changes no slot.
  const Impl::Slot* slots = m.slots.data();
  const size_t slotCount = m.slots.size();
  for (size_t i = 0; i < count; ++i) {
    BodyPose& p = poses[i];
    BodyRecord* r = nullptr;
    if (p.body.index < slotCount && slots[p.body.index].generation == p.body.generation)
      r = slots[p.body.index].record.get();
    p.placed = r && m.place(*r, p.position, p.rotation, true);
  }
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r ? toGlm(userPose(*r).getOrigin()) : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r ? toGlm(userPose(*r).getRotation()) : glm::quat(1, 0, 0, 0);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (r->kind == BodyKind::Static) {
    logLine("physics: setKinematic ignored: static bodies stay static");
    return;
  }
  BodyKind kind = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  if (r->kind == kind) return;
  impl_->moversChanged = true;  // the placement of its shape may change
  impl_->rebuild(*r, [r, kind] {
    btTransform pose = userPose(*r);
    bool wasShifted = r->shifted;
    r->kind = kind;
    r->basisTurnKnown = false;
    r->rotation = glm::normalize(toGlm(pose.getRotation()));
    // An offset shape is a compound while dynamic and shifted while kinematic.
    std::unique_ptr<btCompoundShape> oldCompound = std::exchange(r->compound, makeCompound(*r));
    if (r->shifted != wasShifted) {
      r->body->setCollisionShape(collisionShape(*r));
      r->pose = pose;
      r->body->setWorldTransform(pose * r->shift);
    }
    configureBody(*r);
    stopMotion(*r);
  });
}

bool PhysicsWorld::isKinematic(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r && r->kind == BodyKind::Kinematic;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  if (!r) return glm::vec3(0.0f);
  settle(*r);
  return toGlm(r->shifted ? r->shiftedLinear : r->body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->kind != BodyKind::Dynamic) return;
  if (!finite(velocity)) {
    logLine("physics: setVelocity ignored: not finite");
    return;
  }
  r->body->setLinearVelocity(toBt(velocity));
  impl_->wake(*r);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  if (!r) return glm::vec3(0.0f);
  settle(*r);
  return toGlm(r->body->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 angularVelocity) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->kind != BodyKind::Dynamic) return;
  if (!finite(angularVelocity)) {
    logLine("physics: setAngularVelocity ignored: not finite");
    return;
  }
  r->body->setAngularVelocity(toBt(angularVelocity));
  impl_->wake(*r);
}

void PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->kind != BodyKind::Dynamic) return;
  if (!finite(force)) {
    logLine("physics: addForce ignored: not finite");
    return;
  }
  r->body->applyCentralForce(toBt(force));  // Bullet clears forces after each step
  impl_->wake(*r);
}

void PhysicsWorld::addImpulse(BodyId id, glm::vec3 impulse) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->kind != BodyKind::Dynamic) return;
  if (!finite(impulse)) {
    logLine("physics: addImpulse ignored: not finite");
    return;
  }
  r->body->applyCentralImpulse(toBt(impulse));
  impl_->wake(*r);
}

void PhysicsWorld::addTorque(BodyId id, glm::vec3 torque) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->kind != BodyKind::Dynamic) return;
  if (!finite(torque)) {
    logLine("physics: addTorque ignored: not finite");
    return;
  }
  r->body->applyTorque(toBt(torque));
  impl_->wake(*r);
}

void PhysicsWorld::sleep(BodyId id) {
  BodyRecord* r = impl_->find(id);
  if (!r || r->kind != BodyKind::Dynamic) return;
  r->body->setLinearVelocity(btVector3(0, 0, 0));
  r->body->setAngularVelocity(btVector3(0, 0, 0));
  r->body->forceActivationState(ISLAND_SLEEPING);
}

bool PhysicsWorld::movedInLastStep(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r && r->moved;
}

bool PhysicsWorld::movedInLastStep(BodyId id, glm::vec3& position, glm::quat& rotation) const {
  BodyRecord* r = impl_->find(id);
  if (!r || !r->moved) return false;
  const btTransform& pose = userPose(*r);
  position = toGlm(pose.getOrigin());
  rotation = toGlm(pose.getRotation());
  return true;
}

bool PhysicsWorld::isSleeping(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r && r->kind == BodyKind::Dynamic && r->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (!(mass > 0) || !finite(mass)) {
    logLine("physics: setMass ignored: mass must be positive");
    return;
  }
  r->mass = mass;
  applyMass(*r);
  impl_->wake(*r);
}

float PhysicsWorld::mass(BodyId id) const {
  BodyRecord* r = impl_->find(id);
  return r ? r->mass : 0.0f;
}

void PhysicsWorld::setDrag(BodyId id, float drag, float angularDrag) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (!nonNegative(drag) || !nonNegative(angularDrag)) {
    logLine("physics: setDrag ignored: drag must not be negative");
    return;
  }
  r->drag = drag;
  r->angularDrag = angularDrag;
}

void PhysicsWorld::setBounciness(BodyId id, float bounciness) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (!(bounciness >= 0 && bounciness <= 1)) {
    logLine("physics: setBounciness ignored: must be within [0, 1]");
    return;
  }
  r->body->setRestitution(bounciness);
}

void PhysicsWorld::setUseGravity(BodyId id, bool useGravity) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  r->useGravity = useGravity;
  applyMass(*r);
  impl_->wake(*r);
}

void PhysicsWorld::setShape(BodyId id, int shapeIndex, const ShapeDesc& shape) {
  BodyRecord* r = impl_->find(id);
  if (!r) return;
  if (shapeIndex < 0 || shapeIndex >= static_cast<int>(r->shapes.size())) {
    logLine("physics: setShape ignored: body has no shape %d", shapeIndex);
    return;
  }
  if (const char* problem = shapeProblem(shape)) {
    logLine("physics: setShape ignored: %s", problem);
    return;
  }
  impl_->moversChanged = true;  // the kind or placement of the shape may change
  if (impl_->resizeInPlace(*r, static_cast<size_t>(shapeIndex), shape)) return;
  // Bullet's pair caches point at the old shapes, so swap them while the
  // body is out of the world; the old ones die after the new are in place.
  impl_->rebuild(*r, [r, shapeIndex, &shape] {
    auto index = static_cast<size_t>(shapeIndex);
    btTransform pose = userPose(*r);
    bool wasShifted = r->shifted;
    // The pose a kinematic body entered the last step with, so a new shift does not read as a move.
    btTransform stepPose = wasShifted ? stepPoseOf(*r) : r->body->getInterpolationWorldTransform();
    std::unique_ptr<btCollisionShape> oldChild = std::exchange(r->children[index], makeShape(shape));
    r->boundsKnown = false;
    r->basisTurnKnown = false;
    r->shapes[index] = shape;
    std::unique_ptr<btCompoundShape> oldCompound = std::exchange(r->compound, makeCompound(*r));
    r->body->setCollisionShape(collisionShape(*r));
    if (r->shifted || wasShifted) {
      r->pose = pose;
      r->stepPose = stepPose;
      r->stepBasisTurned = false;
      r->body->setWorldTransform(pose * r->shift);
      bool kinematic = r->kind == BodyKind::Kinematic;
      setStepFrame(*r, kinematic ? stepPose * r->shift : r->body->getWorldTransform());
    }
    r->touched = true;
    configureBody(*r);
  });
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0) || !finite(dt)) {
    logLine("physics: step ignored: dt must be positive");
    return;
  }
  impl_->beginStep(dt);
  // Bullet refreshes only moving bodies' boxes; scenery moved by setTransform is refreshed here.
  for (BodyRecord* r : impl_->stale) {
    if (r->enabled && r->kind == BodyKind::Static && !r->spheresOnly) impl_->world.updateSingleAabb(r->body.get());
    r->aabbStale = false;
  }
  impl_->stale.clear();
  if (impl_->replay) impl_->replay->capture(dt);
  // No sub-stepping: the engine runs its own fixed-step accumulator.
  if (impl_->profile) {
    auto t0 = std::chrono::steady_clock::now();
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->bulletSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } else {
    impl_->world.stepSimulation(dt, 0, dt);
  }
  // The concrete dispatcher's own list: the interface's calls are virtual, one per manifold.
  btCollisionDispatcher& dispatcher = impl_->dispatcher;
  btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) impl_->gatherManifold(*manifolds[i]);
  impl_->testSphereTriggers();
  impl_->finishTouches();
  impl_->emitEvents();
}

const std::vector<ContactEvent>& PhysicsWorld::contacts() const { return impl_->contacts; }
const std::vector<TriggerEvent>& PhysicsWorld::triggers() const { return impl_->triggers; }

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance, RayHit& hit,
                           BodyId ignore) const {
  if (!finite(origin) || !finite(dir) || glm::dot(dir, dir) < 1e-12f || !(maxDistance > 0) ||
      !finite(maxDistance)) {
    logLine("physics: raycast ignored: bad ray");
    return false;
  }
  for (BodyRecord* r : impl_->stale) {
    if (r->enabled && !r->spheresOnly) impl_->world.updateSingleAabb(r->body.get());
    r->aabbStale = false;
  }
  impl_->stale.clear();
  if (impl_->boxesLeftToStep) {
    impl_->boxesLeftToStep = false;
    for (Impl::Slot& slot : impl_->slots)
      if (BodyRecord* r = slot.record.get(); r && r->boxLeftToStep) {
        if (r->enabled) impl_->world.updateSingleAabb(r->body.get());
        r->boxLeftToStep = false;
      }
  }
  btVector3 from = toBt(origin);
  btVector3 to = toBt(origin + glm::normalize(dir) * maxDistance);
  BodyRecord* skip = impl_->find(ignore);
  RayCallback callback(from, to, skip ? skip->body.get() : nullptr);
  impl_->world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  const BodyRecord& r = impl_->recordOf(callback.m_collisionObject);
  int index = shapeIndex(r, callback.child);
  hit.body = r.id;
  hit.user = r.user;
  hit.part = r.shapes[static_cast<size_t>(std::max(index, 0))].part;
  hit.point = toGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(toGlm(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * maxDistance;
  return true;
}

void PhysicsWorld::setProfiling(bool on) { impl_->profile = on; }
double PhysicsWorld::bulletSeconds() const { return impl_->bulletSeconds; }

// ---- replay of what Bullet was given ----

struct BulletReplay::Impl {
  // One copy per source body and kind (a switch between kinematic and dynamic is a new copy).
  struct Copy {
    BodyId from;
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<BodyRecord> record;
    bool inWorld = false;
    uint32_t stamp = 0;
    btTransform staticPose;
  };
  struct Motion {
    int copy = 0;
    btTransform world, interpolation;
    btVector3 linear, angular, force, torque;
    int activation = ACTIVE_TAG;
    btScalar deactivationTime = 0;
  };
  struct StaticPose {
    int copy = 0;
    btTransform world;
  };
  struct Step {
    float dt = 0;
    size_t motionsEnd = 0, posesEnd = 0, membersBegin = 0, membersEnd = 0;
    bool membersChanged = false;
  };

  PhysicsWorld::Impl* source = nullptr;
  PhysicsWorld::Impl bare;
  std::vector<Copy> copies;
  std::vector<Motion> motions;
  std::vector<StaticPose> poses;
  std::vector<int> members, current, previous;
  std::vector<Step> steps;
  uint32_t stamp = 0;

  ~Impl() {
    for (Copy& c : copies)
      if (c.inWorld) bare.world.removeRigidBody(c.record->body.get());
  }

  int copyOf(const BodyRecord& r) {
    for (size_t i = 0; i < copies.size(); ++i)
      if (copies[i].from == r.id && copies[i].kind == r.kind) return static_cast<int>(i);
    auto c = std::make_unique<BodyRecord>();
    c->id = r.id;
    c->kind = r.kind;
    c->trigger = r.trigger;
    c->spheresOnly = r.spheresOnly;
    c->useGravity = r.useGravity;
    c->mass = r.mass;
    c->drag = r.drag;
    c->angularDrag = r.angularDrag;
    c->maxSpeed = r.maxSpeed;
    c->user = r.user;
    c->family = r.family;
    c->layer = r.layer;
    c->layerMask = r.layerMask;
    c->shapes = r.shapes;
    for (const ShapeDesc& s : r.shapes) c->children.push_back(makeShape(s));
    c->compound = makeCompound(*c);
    makeBulletBody(*c, r.body->getWorldTransform(), r.body->getFriction(), r.body->getRestitution());
    Copy copy;
    copy.from = r.id;
    copy.kind = r.kind;
    copy.staticPose = r.body->getWorldTransform();
    copy.record = std::move(c);
    copies.push_back(std::move(copy));
    return static_cast<int>(copies.size() - 1);
  }
};

BulletReplay::BulletReplay(PhysicsWorld& source) : impl_(std::make_unique<Impl>()) {
  impl_->source = source.impl_.get();
  source.impl_->replay = this;
}

BulletReplay::~BulletReplay() { stopRecording(); }

void BulletReplay::stopRecording() {
  if (impl_->source) impl_->source->replay = nullptr;
  impl_->source = nullptr;
}

int BulletReplay::steps() const { return static_cast<int>(impl_->steps.size()); }

double BulletReplay::seconds() const {
  double t = 0;
  for (const Impl::Step& s : impl_->steps) t += s.dt;
  return t;
}

void BulletReplay::capture(float dt) {
  Impl& m = *impl_;
  Impl::Step step;
  step.dt = dt;
  m.current.clear();
  for (PhysicsWorld::Impl::Slot& slot : m.source->slots) {
    BodyRecord* r = slot.record.get();
    if (!r || !r->enabled || r->spheresOnly) continue;  // spheres-only triggers are not Bullet's
    settle(*r);  // the copy is handed the velocities deriving at once would have left
    int copy = m.copyOf(*r);
    m.current.push_back(copy);
    const btRigidBody& b = *r->body;
    if (r->kind == BodyKind::Static) {
      btTransform& last = m.copies[static_cast<size_t>(copy)].staticPose;
      if (std::memcmp(&last, &b.getWorldTransform(), sizeof(btTransform)) != 0) {
        last = b.getWorldTransform();
        m.poses.push_back({copy, last});
      }
      continue;
    }
    Impl::Motion& mo = m.motions.emplace_back();
    mo.copy = copy;
    mo.world = b.getWorldTransform();
    // A kinematic body placed by a shift keeps no interpolation transform: the frame it entered
    // this step with is where it stands now, as the step took its move.
    bool frameOnly = r->kind == BodyKind::Kinematic && r->shifted;
    mo.interpolation = frameOnly ? b.getWorldTransform() : b.getInterpolationWorldTransform();
    mo.linear = b.getLinearVelocity();
    mo.angular = b.getAngularVelocity();
    mo.force = b.getTotalForce();
    mo.torque = b.getTotalTorque();
    mo.activation = b.getActivationState();
    mo.deactivationTime = b.getDeactivationTime();
  }
  step.membersChanged = m.current != m.previous;
  step.membersBegin = m.members.size();
  if (step.membersChanged) m.members.insert(m.members.end(), m.current.begin(), m.current.end());
  step.membersEnd = m.members.size();
  m.previous.swap(m.current);
  step.motionsEnd = m.motions.size();
  step.posesEnd = m.poses.size();
  m.steps.push_back(step);
}

void BulletReplay::replay() {
  Impl& m = *impl_;
  size_t motion = 0, pose = 0;
  for (const Impl::Step& step : m.steps) {
    if (step.membersChanged) {
      ++m.stamp;
      for (size_t i = step.membersBegin; i < step.membersEnd; ++i) {
        Impl::Copy& c = m.copies[static_cast<size_t>(m.members[i])];
        c.stamp = m.stamp;
        if (!c.inWorld) m.bare.addToWorld(*c.record);
        c.inWorld = true;
      }
      for (Impl::Copy& c : m.copies)
        if (c.inWorld && c.stamp != m.stamp) {
          m.bare.world.removeRigidBody(c.record->body.get());
          c.inWorld = false;
        }
    }
    for (; pose < step.posesEnd; ++pose) {
      btRigidBody& b = *m.copies[static_cast<size_t>(m.poses[pose].copy)].record->body;
      b.setWorldTransform(m.poses[pose].world);
      m.bare.world.updateSingleAabb(&b);
    }
    for (; motion < step.motionsEnd; ++motion) {
      const Impl::Motion& mo = m.motions[motion];
      btRigidBody& b = *m.copies[static_cast<size_t>(mo.copy)].record->body;
      b.setWorldTransform(mo.world);
      b.setInterpolationWorldTransform(mo.interpolation);
      b.setLinearVelocity(mo.linear);
      b.setAngularVelocity(mo.angular);
      if (b.isKinematicObject()) {  // as the world hands them over before its step
        b.setInterpolationLinearVelocity(mo.linear);
        b.setInterpolationAngularVelocity(mo.angular);
      }
      b.clearForces();
      b.applyCentralForce(mo.force);
      b.applyTorque(mo.torque);
      b.forceActivationState(mo.activation);
      b.setDeactivationTime(mo.deactivationTime);
    }
    m.bare.world.stepSimulation(step.dt, 0, step.dt);
  }
}

glm::vec3 BulletReplay::position(BodyId source) const {
  const Impl::Copy* found = nullptr;
  for (const Impl::Copy& c : impl_->copies)
    if (c.from == source && (!found || c.inWorld)) found = &c;
  return found ? toGlm(found->record->body->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

bool physics_detail::shiftedPoseMatchesBullet(glm::vec3 position, glm::quat rotation, glm::vec3 shift) {
  btTransform shifted = toBt(shift, glm::quat(1, 0, 0, 0));
  if (!movesOnly(shifted)) return false;
  // As setTransforms places such a body: both bases from the one rotation.
  btTransform pose = btTransform::getIdentity();
  btTransform ours = btTransform::getIdentity();
  glm::quat unit = turnPose(rotation, 1.0f / std::sqrt(squared(rotation)), position, pose, &ours, shifted.getOrigin());
  btTransform bullet = toBt(position, rotation);
  btTransform product = bullet * shifted;
  return sameBits(unit, glm::normalize(rotation)) && std::memcmp(&pose, &bullet, sizeof(btTransform)) == 0 &&
         std::memcmp(&ours, &product, sizeof(btTransform)) == 0;
}

}  // namespace fb
