// An outfield player of either side (the tag tells which): its role, kick-off spot, state and
// selectability.
#pragma once

#include "match/match_types.h"
#include "platform/animation.h"
#include "platform/component.h"

namespace fb {

class Player : public Component {
 public:
  std::string Name;
  TypePlayer type = TypePlayer::DEFENDER;
  float Speed = 1;
  Vec3 initialPosition{0};
  Vec3 originalPosition{0};
  bool temporallyUnselectable = false;
  Player_State state = Player_State::PREPARE_TO_KICK_OFF;
  Player_State prevState = Player_State::PREPARE_TO_KICK_OFF;

  void onStart() override;
  void SetState(Player_State s) {
    prevState = state;
    state = s;
  }
  Animation* animation() const { return gameObject().getComponent<Animation>(); }
};

void registerPlayer();

}  // namespace fb
