#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace fb {

// An axis of length 1 exactly (the unit axes) is what normalizing would give back, bit for bit:
// the square root and division are skipped.
Quat angleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::dot(axis, axis) == 1.0f ? axis : glm::normalize(axis));
}

Quat quatFromEuler(Vec3 d) {
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 eulerFromQuat(Quat q) {
  // Inverse of y * x * z: read pitch from the forward axis' height, then yaw and roll.
  Mat4 m = glm::mat4_cast(q);
  // A turn about y alone has no pitch and no roll: asin(+-0) and atan2(+-0, x > 0) are that
  // zero exactly, so those calls are skipped, the result bit for bit the same.
  float sx = -m[2][1];
  float x = sx == 0 ? sx : std::asin(std::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = m[0][1] == 0 && m[1][1] > 0 ? m[0][1] : std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (!(len > 1e-6f)) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(kForward, f);  // looking straight up or down
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat levelLookRotation(Vec3 forward) {
  float len = glm::length(forward);
  float level = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  if (!(level > 1e-4f * len)) return lookRotation(forward);
  // Yaw from (cos, sin) = (z, x) / level, pitch from (cos, sin) = (level, -y) / len.
  float cy, sy, cx, sx;
  halfAngles(forward.z / level, forward.x / level, cy, sy);
  halfAngles(level / len, -forward.y / len, cx, sx);
  // The yaw times the pitch.
  return Quat(cy * cx, cy * sx, sy * cx, -sy * sx);
}

float signedAngleY(Vec3 from, Vec3 to) {
  float a = std::atan2(to.x, to.z) - std::atan2(from.x, from.z);
  float deg = glm::degrees(a);
  while (deg > 180) deg -= 360;
  while (deg < -180) deg += 360;
  return deg;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

}  // namespace fb
