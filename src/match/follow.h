// A general trailing behaviour: keeps its object `distance` behind and `height` above a target,
// in the target's own frame, easing there at bounded speeds and turning to face the target.
// Without a target it reports once and switches itself off for good.
#pragma once

#include "platform/component.h"

namespace fb {

class follow : public Component {
 public:
  Ref<GameObject> target;
  float distance = 3;
  float height = 1;
  float positionDamping = 6;   // units per second
  float rotationDamping = 60;  // degrees per second

  void onLateFrame() override;
};

void registerfollow();

}  // namespace fb
