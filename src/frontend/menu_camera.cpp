/*
 * Advances an angle in the late frame step and derives the camera's position and rotation from it
 * afresh, so changed fields show at once.
 */
#include "frontend/menu_camera.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/math.h"

namespace fb {

void MenuCamera::onLateFrame() {
  // Wrapping at 360 keeps the float small, so tiny frame steps are not lost to rounding.
  angle = std::fmod(angle + degreesPerSecond * Engine::current().time.unscaledDeltaTime, 360.0f);
  place();
}

void MenuCamera::place() {
  float a = glm::radians(angle);
  // With the default sizes, angle 0 gives an offset of (0, 9, -19) and angle 90 gives (9, 9, 0).
  Vec3 at = target + Vec3(std::sin(a) * radiusSide, height, -std::cos(a) * radius);
  transform().setPosition(at);
  transform().setRotation(lookRotation(target - at));
}

void registerMenuCamera() {
  registerType<MenuCamera>("MenuCamera")
      .field("target", &MenuCamera::target)
      .field("radius", &MenuCamera::radius)
      .field("radiusSide", &MenuCamera::radiusSide)
      .field("height", &MenuCamera::height)
      .field("degreesPerSecond", &MenuCamera::degreesPerSecond)
      .field("angle", &MenuCamera::angle);
}

}  // namespace fb
