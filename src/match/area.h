// The keeper's leash: placed at the spot a keeper guards, it sends the keeper home when it has
// strayed more than 5 m, unless it is in the middle of a dive.
#pragma once

#include "platform/component.h"

namespace fb {

class CoreGame;
class GoalKeeper;

class Area : public Component {
 public:
  static constexpr float kLeash = 5.0f;

  Ref<GoalKeeper> goalkeeper;
  Ref<CoreGame> coreGame;

  void onStart() override;
  void onFrame() override;
};

void registerArea();

}  // namespace fb
