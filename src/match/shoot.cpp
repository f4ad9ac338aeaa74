#include "match/shoot.h"

#include "match/ball.h"
#include "platform/engine.h"

namespace fb {

void Shoot::onFrame() {
  fb::Ball* ball = Ball.get();
  if (!ball || !ball->shootEnabled) return;
  Input& in = Engine::current().input;
  if (!fire1_.valid()) fire1_ = in.button("Fire1");
  // A press wins over a release seen in the same frame.
  if (in.getButtonDown(fire1_)) {
    ball->pressiPhoneShootButton = true;
  } else if (in.getButtonUp(fire1_)) {
    ball->pressiPhoneShootButtonEnded = true;
    ball->pressiPhoneShootButton = false;
  }
}

void registerShoot() { registerType<Shoot>("Shoot").field("Ball", &Shoot::Ball); }

}  // namespace fb
