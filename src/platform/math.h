// Vector conventions of the engine on top of glm: left-handed, y up, z forward, x right.
// Euler angles are degrees applied in the order z, then x, then y (roll, pitch, yaw), so a
// rotation of (30, 0, 0) tilts the forward axis down toward the ground.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Bitwise equality, so writing back the value already held (a resting body's pose) is no change,
// and a zero's sign change still counts as one.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A world position and rotation side by side, seven floats with no gap, so that the pair can be
// read and written as one block: a moving body's pose goes from its transform to the physics
// this way every step.
struct Placement {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};
static_assert(sizeof(Placement) == 7 * sizeof(float));

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

// q * v: glm's quaternion-vector product (its two cross products spelt out), the same operations
// in the same order, so the same bits, written here so that it is inlined into hot callers.
[[gnu::always_inline]] inline Vec3 rotateVector(const Quat& q, Vec3 v) {
  const Vec3 uv(q.y * v.z - v.y * q.z, q.z * v.x - v.z * q.x, q.x * v.y - v.x * q.y);
  const Vec3 uuv(q.y * uv.z - uv.y * q.z, q.z * uv.x - uv.z * q.x, q.x * uv.y - uv.x * q.y);
  return v + ((uv * q.w) + uuv) * 2.0f;
}

// glm::normalize of a quaternion, its operations in the same order (so the same bits), written
// here so that it is inlined: out of line the turn went through memory on every step of a
// turning player or keeper.
[[gnu::always_inline]] inline Quat normalizedTurn(Quat q) {
  const float len = std::sqrt((q.w * q.w + q.x * q.x) + (q.y * q.y + q.z * q.z));
  if (len <= 0.0f) return Quat(1, 0, 0, 0);
  const float inverse = 1.0f / len;
  return Quat(q.w * inverse, q.x * inverse, q.y * inverse, q.z * inverse);
}
// rotateVector(q, kForward), the turn's forward axis, with the products by the axis's zeros and
// ones left out: for a finite turn those only ever add a zero to a sum or flip the sign of a zero,
// and the axis's own component, added last as there, gives every zero the same sign again. Bit
// for bit the same, inlined: the players' and keepers' steps ask for their facing many times a frame.
[[gnu::always_inline]] inline Vec3 forwardOf(Quat q) {
  return {0.0f + (q.y * q.w + q.x * q.z) * 2.0f, 0.0f + (q.z * q.y - q.x * q.w) * 2.0f,
          1.0f - (q.x * q.x + q.y * q.y) * 2.0f};
}
Quat quatFromEuler(Vec3 degrees);
Vec3 eulerFromQuat(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation whose forward axis points along `forward` with `up` as close to its up axis as
// possible; a zero or vertical forward falls back sensibly instead of producing NaN.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// lookRotation(forward) with the world's up, built as a turn about the vertical times a tilt
// about the turned right axis from half-angle formulas instead of a matrix: the same rotation to
// rounding. A forward within a hair of vertical (or zero) goes to lookRotation's own fallbacks.
Quat levelLookRotation(Vec3 forward);
// Half angles (cosine ch, sine sh) of an angle of cosine c and sine s, the half sine taken from
// whichever of 1 + c and 1 - c is large, so that neither is divided by a near zero. Inline: out
// of line both halves went back through memory, for a turning player every frame.
inline void halfAngles(float c, float s, float& ch, float& sh) {
  if (c > -0.5f) {
    ch = std::sqrt(0.5f * (1 + c));
    sh = s / (2 * ch);
  } else {
    sh = std::copysign(std::sqrt(0.5f * (1 - c)), s);
    ch = s / (2 * sh);
  }
}
// Inline, like normalizedOrZero: the players' steps ask for them many times a frame.
inline float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
// Signed angle in degrees from a to b about the y axis (positive turns right).
float signedAngleY(Vec3 from, Vec3 to);
inline float angleBetween(Vec3 a, Vec3 b) {
  float d = glm::length(a) * glm::length(b);
  if (d < 1e-12f) return 0;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f)));
}
inline Vec3 normalizedOrZero(Vec3 v) {
  float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0);
}
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
Vec3 lerp(Vec3 a, Vec3 b, float t);  // t clamped to [0, 1]
float lerp(float a, float b, float t);
float clamp01(float v);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// A colour channel in 0..1 as a byte, rounded, out-of-range values clamped.
inline uint8_t unitToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace fb
