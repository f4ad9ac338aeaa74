/*
 * Builds view and projection matrices from a camera's pose and lens settings, chains them to turn
 * world points into pixels, and registers the named fields of the particle and camera components.
 */
#include "platform/particles.h"

#include "platform/engine.h"

namespace fb {

// Only position and rotation enter the matrix, so scale on the camera's object does not distort
// the view.
Mat4 Camera::view() const {
  // Our frames look down +z; glm's view space looks down -z, hence the flip of z.
  Mat4 world = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projection(float aspect) const {
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screen) const {
  Vec4 eye = view() * Vec4(world, 1);
  Vec4 clip = projection(screen.x / screen.y) * eye;
  float depth = -eye.z;
  // A point in the camera's own plane has w near 0, and dividing by it would blow up. Points
  // behind have negative w and still get mirrored pixels, so callers must check the depth's sign.
  if (std::abs(clip.w) < 1e-6f) return {0, 0, depth};
  Vec3 ndc = Vec3(clip) / clip.w;
  // On an 800x600 screen, ndc (0.5, 0.5) gives x = 0.75 * 800 = 600 and y = 0.25 * 600 = 150.
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (1 - (ndc.y * 0.5f + 0.5f)) * screen.y, depth};
}

Camera* Camera::main() {
  if (!Engine::exists() || !Engine::current().scene()) return nullptr;
  Scene& s = *Engine::current().scene();
  GameObject* o = s.findWithTag("MainCamera");
  return o ? findComponent<Camera>(*o) : nullptr;
}

void registerParticleAndCameraTypes() {
  registerType<ParticleSystem>("ParticleSystem")
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("rate", &ParticleSystem::rate)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("size", &ParticleSystem::size)
      .field("color", &ParticleSystem::color)
      .property<bool>("isPlaying", [](const ParticleSystem& p) { return p.isPlaying(); },
                      [](ParticleSystem& p, bool v) { v ? p.Play() : p.Stop(); })
      .op("Play", &ParticleSystem::Play)
      .op("Stop", &ParticleSystem::Stop);
  registerType<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("background", &Camera::background);
}

}  // namespace fb
