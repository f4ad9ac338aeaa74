// A particle effect (the players' running dust): started and stopped by game code. Headless it
// keeps its state; the window's renderer emits and draws the particles from these settings.
#pragma once

#include "platform/component.h"

namespace fb {

class ParticleSystem : public Component {
 public:
  bool playOnAwake = false;
  float rate = 20;       // particles per second while emitting
  float lifetime = 0.6f;  // seconds
  float size = 0.25f;    // metres
  Color color{0.75f, 0.68f, 0.55f, 0.6f};

  void onEnable() override {
    if (playOnAwake) playing_ = true;
  }
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }

 private:
  bool playing_ = false;
};

// The scene's camera: projection settings and world-to-screen conversion (pixels, y down).
class Camera final : public Component {
 public:
  float fieldOfView = 45;  // vertical, degrees
  float nearClip = 0.3f, farClip = 300;
  Color background{0.45f, 0.62f, 0.85f, 1};

  Mat4 view() const;
  Mat4 projection(float aspect) const;
  // z of the result is the distance in front of the camera; negative means behind it.
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screen) const;
  // The active camera on an object tagged "MainCamera", or nullptr.
  static Camera* main();
};

void registerParticleAndCameraTypes();

}  // namespace fb
