// The touch controls' options, read the same careful way on every screen (the coin balance is
// read through checked_keys.h). A value out of its range or of the wrong type gets one log line and the
// safe value; nothing is written back, so a bad value never costs the player another one.
#pragma once

#include "platform/pref_store.h"
#include "state/checked_keys.h"

namespace fb {

struct TouchOptions {
  static constexpr float kMinSize = 0.75f, kMaxSize = 1.5f, kDefaultSize = 1.0f;
  static constexpr float kMinOpacity = 0.25f, kMaxOpacity = 1.0f, kDefaultOpacity = 0.6f;
  bool floatingStick = false;       // "Stick_Mode" 1
  float size = kDefaultSize;        // "Controls_Size"
  float opacity = kDefaultOpacity;  // "Controls_Opacity"
  bool leftHanded = false;          // "Left_Handed" 1: stick on the right, buttons on the left
};

// Absent keys give the defaults; values outside the ranges are clamped into them.
TouchOptions readTouchOptions(const PrefStore& s);
void writeTouchOptions(PrefStore& s, const TouchOptions& o);

}  // namespace fb
