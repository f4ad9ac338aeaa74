// The match camera: trails the ball, or whoever holds it, from an offset that the pitch zones
// switch, and aims at a smoothed look point. It moves only while play runs and in the restart
// that hands the ball to a keeper; in the goal phases it stays where it is.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace fb {

class Ball;
class CoreGame;

class MyCamera final : public Component {
 public:
  // The camera's own position is held to x <= kMaxX (the +x touchline) and |z| <= kMaxZ (3 m
  // short of the goal lines) before each move, so it never reaches over the stands.
  static constexpr float kMaxX = 10;
  static constexpr float kMaxZ = 17;
  // Fractions of the remaining way covered each frame (not each second). On a five-a-side
  // pitch a shot crosses the picture in a few frames, so the look point keeps up quickly.
  static constexpr float kPositionRate = 0.1f;
  static constexpr float kLookRateHeld = 0.05f;
  static constexpr float kLookRateFree = 0.12f;
  // A lofted ball is trailed at this share of its height: following it all the way up would
  // tilt the picture into the stands and the sky, while this keeps it in view under the roof.
  static constexpr float kAimHeightShare = 0.7f;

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
