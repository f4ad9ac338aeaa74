// The on-screen shoot button: "Fire1" going down raises the ball's shoot latch, coming up
// lowers it and raises the release latch that starts the shot.
#pragma once

#include "platform/component.h"
#include "platform/input.h"

namespace fb {

class Ball;

class Shoot : public Component {
 public:
  Ref<fb::Ball> Ball;

  void onFrame() override;

 private:
  ButtonId fire1_;
};

void registerShoot();

}  // namespace fb
