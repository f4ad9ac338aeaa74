// The on-screen pass button: "Fire2" going down raises the ball's pass latch, which the ball
// reads on the next frame. The player clears it when the pass starts.
#pragma once

#include "platform/component.h"
#include "platform/input.h"

namespace fb {

class Ball;

class Pass : public Component {
 public:
  Ref<fb::Ball> Ball;

  void onLateFrame() override;

 private:
  ButtonId fire2_;
};

void registerPass();

}  // namespace fb
