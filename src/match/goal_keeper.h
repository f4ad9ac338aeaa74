// A goalkeeper of either side (tag "GoalKeeper" or "GoalKeeper_Opponent"): its state, its spot
// and the goal it defends.
#pragma once

#include "match/match_types.h"
#include "platform/animation.h"
#include "platform/component.h"

namespace fb {

class Goal;

class GoalKeeper : public Component {
 public:
  GoalKeeper_State state = GoalKeeper_State::RESTING;
  Ref<Goal> goal;
  Vec3 initial_Position{0};

  void onStart() override { initial_Position = transform().position(); }
  GoalKeeper_State GetState() const { return state; }
  void SetState(GoalKeeper_State s) { state = s; }
  Animation* animation() const { return gameObject().getComponent<Animation>(); }
};

void registerGoalKeeper();

}  // namespace fb
