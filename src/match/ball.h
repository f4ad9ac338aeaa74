// The match ball: a dynamic body that records who holds it (owner) and which player of the
// human side the user steers (inputPlayer), and carries the user's input latches.
#pragma once

#include "platform/component.h"
#include "platform/physics_scene.h"

namespace fb {

class CoreGame;

class Ball : public Component {
 public:
  Ref<GameObject> owner;
  Ref<GameObject> inputPlayer;
  Ref<CoreGame> coreGame;
  bool pressiPhoneShootButton = false;
  bool pressiPhonePassButton = false;
  bool pressiPhoneShootButtonEnded = false;

  Rigidbody* body() const { return gameObject().getComponent<Rigidbody>(); }
};

void registerBall();

}  // namespace fb
