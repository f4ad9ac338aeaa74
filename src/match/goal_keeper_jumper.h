// The keeper's dive sensor: a trigger volume on a child of the keeper. A fast ball entering it
// on its way to the goal makes the keeper dive to the side where the ball will pass.
#pragma once

#include "match/match_types.h"
#include "platform/component.h"

namespace fb {

class CoreGame;
class GoalKeeper;

class GoalKeeperJumper : public Component {
 public:
  Ref<GoalKeeper> goalKeeper;
  Ref<CoreGame> coreGame;

  static constexpr float kMinShotSpeed = 6.0f;
  static constexpr float kCentreBand = 0.4f;
  static constexpr float kHighDive = 1.0f;

  void onStart() override;
  void onTriggerEnter(Collider& other) override;

  // Dive speed limit of each difficulty, in units per second.
  static float diveSpeedLimit(LevelOfDifficulty difficulty);
};

void registerGoalKeeperJumper();

}  // namespace fb
