#include "match/goal_keeper.h"

#include "match/goal.h"

namespace fb {

void registerGoalKeeper() {
  registerType<GoalKeeper>("GoalKeeper")
      .enumField("state", &GoalKeeper::state, kGoalKeeperStateNames)
      .field("goal", &GoalKeeper::goal)
      .field("initial_Position", &GoalKeeper::initial_Position);
}

}  // namespace fb
