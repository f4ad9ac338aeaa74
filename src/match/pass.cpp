/*
 * Turns a button press into a flag on the ball; presses made while passing is disabled are
 * dropped.
 */
#include "match/pass.h"

#include "match/ball.h"
#include "platform/engine.h"

namespace fb {

void Pass::onLateFrame() {
  fb::Ball* ball = Ball.get();
  if (!ball || !ball->passEnabled) return;
  Input& in = Engine::current().input;
  // Looked up once, then reused every frame.
  if (!fire2_.valid()) fire2_ = in.button("Fire2");
  if (in.getButtonDown(fire2_)) ball->pressiPhonePassButton = true;
}

void registerPass() { registerType<Pass>("Pass").field("Ball", &Pass::Ball); }

}  // namespace fb
