// Plays the human side the way a person would: only through the virtual stick ("Horizontal",
// "Vertical") and the pass and shoot keys ("z", "x"), never by writing the game's fields.
// A tool for tests, demos and balancing.
#pragma once

#include "platform/engine.h"

namespace fb {

// The headless runners' fixed frame: one frame per physics step, the fastest honest pace
// (every step sees fresh input).
inline constexpr float kSimFrame = 0.02f;

// The stick deflection ("Horizontal", "Vertical") that runs along the level direction `d` (not
// zero): its projections on the camera object's right and forward, flattened onto the pitch.
Vec2 stickAlong(Vec3 d);

class Autopilot {
 public:
  // Reads the scene and sets this frame's input; call before every frame.
  void drive(Engine& engine);

 private:
  void steerTo(Vec3 from, Vec3 to);
  void setStick(Vec2 stick);
  static void releaseKey(Input& in, KeyId key);
  // The input slots it drives, named once per Input (slots are never removed).
  Input* input_ = nullptr;
  AxisId horizontal_, vertical_;
  KeyId pass_, shoot_;
  int shootHold_ = 0;      // frames the shoot key has been held
  int passCooldown_ = 0;   // frames until the pass key may be pressed again
  bool released_ = false;  // the shoot key went up last frame
};

}  // namespace fb
