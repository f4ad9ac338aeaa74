// A bouncing surface: the ball touching it is kicked back out along the surface's back axis.
#pragma once

#include "platform/component.h"

namespace fb {

class SpringCollider : public Component {
 public:
  static constexpr float kImpulse = 25.0f;

  void onContactStart(const Collision& collision) override;
};

void registerSpringCollider();

}  // namespace fb
