#include "match/ball.h"

#include "match/core_game.h"
#include "platform/registry.h"

namespace fb {

void registerBall() {
  registerType<Ball>("Ball")
      .field("owner", &Ball::owner)
      .field("inputPlayer", &Ball::inputPlayer)
      .field("coreGame", &Ball::coreGame)
      .field("pressiPhoneShootButton", &Ball::pressiPhoneShootButton)
      .field("pressiPhonePassButton", &Ball::pressiPhonePassButton)
      .field("pressiPhoneShootButtonEnded", &Ball::pressiPhoneShootButtonEnded);
}

}  // namespace fb
