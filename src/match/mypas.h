// A pick-up zone: a human-side player running into it takes a loose ball.
#pragma once

#include "platform/component.h"

namespace fb {

class mypas : public Component {
 public:
  Ref<GameObject> ball;

  void onTriggerEnter(Collider& other) override;
};

void registermypas();

}  // namespace fb
