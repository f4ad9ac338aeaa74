#include "match/shoot.h"

#include "match/ball.h"
#include "platform/engine.h"

namespace fb {

void Shoot::onFrame() {
  fb::Ball* ball = Ball.get();
  if (!ball || !ball->shootEnabled) return;
  const Input& in = Engine::current().input;
  // A press wins over a release seen in the same frame.
  if (in.getButtonDown("Fire1")) {
    ball->pressiPhoneShootButton = true;
  } else if (in.getButtonUp("Fire1")) {
    ball->pressiPhoneShootButtonEnded = true;
    ball->pressiPhoneShootButton = false;
  }
}

void registerShoot() { registerType<Shoot>("Shoot").field("Ball", &Shoot::Ball); }

}  // namespace fb
