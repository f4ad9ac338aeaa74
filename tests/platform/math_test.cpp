// The engine's angle helpers take short ways for the common turns (unit axes, yaw alone): each
// must land on the very bits of the long way.
#include "platform/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fb {
namespace {

// The long way: every call made, whatever the angle.
Vec3 eulerTheLongWay(Quat q) {
  Mat4 m = glm::mat4_cast(q);
  float sx = -m[2][1];
  float x = std::asin(std::clamp(sx, -1.0f, 1.0f));
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

TEST(MathTest, ShortWaysGiveTheLongWaysBits) {
  const Vec3 turns[] = {{0, 0, 0},     {0, 37.5f, 0},  {0, -179.9f, 0}, {0, 180, 0},     {-0.0f, 12, -0.0f},
                        {0, 1e-7f, 0}, {3, 12, 0},     {0, 12, 5},      {90, 40, 0},     {-90, 0, 0},
                        {30, 200, 10}, {0, 359.99f, 0}};
  for (const Vec3& t : turns) {
    SCOPED_TRACE(testing::Message() << t.x << " " << t.y << " " << t.z);
    const Quat q = quatFromEuler(t);
    EXPECT_TRUE(sameBits(eulerFromQuat(q), eulerTheLongWay(q)));
    // A quaternion with zero x and z of either sign, as a yaw built by hand can have.
    const Quat yaw(q.w, -0.0f, q.y, -0.0f);
    EXPECT_TRUE(sameBits(eulerFromQuat(yaw), eulerTheLongWay(yaw)));
  }
  const Vec3 axes[] = {kUp, kRight, kForward, -kUp, {0, 2, 0}, {1, 1, 0}, {0.6f, 0.8f, 0}, {1e-3f, 0, 0}};
  for (const Vec3& axis : axes) {
    SCOPED_TRACE(testing::Message() << axis.x << " " << axis.y << " " << axis.z);
    for (float degrees : {0.0f, -0.0f, 33.3f, -270.0f}) {
      const Quat longWay = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
      EXPECT_TRUE(sameBits(angleAxis(degrees, axis), longWay));
    }
  }
}

}  // namespace
}  // namespace fb
