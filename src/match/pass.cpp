#include "match/pass.h"

#include "match/ball.h"
#include "platform/engine.h"

namespace fb {

void Pass::onLateFrame() {
  fb::Ball* ball = Ball.get();
  if (ball && ball->passEnabled && Engine::current().input.getButtonDown("Fire2")) ball->pressiPhonePassButton = true;
}

void registerPass() { registerType<Pass>("Pass").field("Ball", &Pass::Ball); }

}  // namespace fb
