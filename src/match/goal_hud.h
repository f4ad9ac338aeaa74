// Goal banner hooks that animations of the scene may call; they have nothing to do.
#pragma once

#include "platform/component.h"

namespace fb {

class GoalHUD : public Component {
 public:
  void GoalFixed() {}
  void GoalRestart() {}
};

void registerGoalHUD();

}  // namespace fb
