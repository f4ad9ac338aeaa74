#include "frontend/preview_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/registry.h"

namespace fb {

void PreviewCamera::onLateFrame() {
  GameObject* t = target.get();
  Camera* cam = gameObject().getComponent<Camera>();
  Vec2 screen = Engine::current().gui.screen;
  if (!t || !cam || screen.x <= 0 || screen.y <= 0) return;
  float aspect = screen.x / screen.y;
  float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);  // the UI's reference scale
  float ndc = 2 * (screen.x - fromRight * k) / screen.x - 1;
  float halfWidth = std::tan(glm::radians(cam->fieldOfView) * 0.5f) * aspect * distance;
  // Facing -z the camera's right is world -x, so the target sits right of the middle when the
  // camera moves to +x.
  Vec3 at = t->transform.position();
  transform().setPosition(at + Vec3(ndc * halfWidth, height, distance));
  transform().setEulerAngles(Vec3(0, 180, 0));
}

void registerPreviewCamera() {
  registerType<PreviewCamera>("PreviewCamera")
      .field("target", &PreviewCamera::target)
      .field("fromRight", &PreviewCamera::fromRight)
      .field("distance", &PreviewCamera::distance)
      .field("height", &PreviewCamera::height);
}

}  // namespace fb
