#include "match/player.h"

namespace fb {

void Player::onStart() {
  initialPosition = transform().position();
  originalPosition = initialPosition;
}

void registerPlayer() {
  registerType<Player>("Player")
      .field("Name", &Player::Name)
      .enumField("type", &Player::type, kTypePlayerNames)
      .field("Speed", &Player::Speed)
      .field("initialPosition", &Player::initialPosition)
      .field("originalPosition", &Player::originalPosition)
      .field("temporallyUnselectable", &Player::temporallyUnselectable)
      .enumField("state", &Player::state, kPlayerStateNames)
      .enumField("prevState", &Player::prevState, kPlayerStateNames);
}

}  // namespace fb
