// The match camera: trails the ball, or whoever holds it, from an offset that the pitch zones
// switch, and aims at a smoothed look point. It moves only while play runs and in the restart
// that hands the ball to a keeper; in the goal phases it stays where it is.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace fb {

class Ball;
class CoreGame;

class MyCamera : public Component {
 public:
  // The camera's own position is held to x <= kMaxX and |z| <= kMaxZ before each move.
  static constexpr float kMaxX = 10;
  static constexpr float kMaxZ = 15;
  // Fractions of the remaining way covered each frame (not each second).
  static constexpr float kPositionRate = 0.1f;
  static constexpr float kLookRateHeld = 0.03f;
  static constexpr float kLookRateFree = 0.06f;

  Ref<fb::Ball> Ball;
  Ref<GameObject> target;  // this frame: the ball's holder, or the ball
  Vec3 targetOffsetPos{0};
  Vec3 oldPos{0};
  Vec3 oldTarget{0};  // the smoothed look point, kept from frame to frame
  Ref<CoreGame> coreGame;
  bool hasOwner = false;

  void onStart() override;
  void onLateFrame() override;

 private:
  bool follows() const;
};

void registerMyCamera();

}  // namespace fb
