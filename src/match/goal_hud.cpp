/*
 * Makes the banner's two empty hooks reachable by name through the registry.
 */
#include "match/goal_hud.h"

#include "platform/registry.h"

namespace fb {

void registerGoalHUD() {
  registerType<GoalHUD>("GoalHUD").op("GoalFixed", &GoalHUD::GoalFixed).op("GoalRestart", &GoalHUD::GoalRestart);
}

}  // namespace fb
