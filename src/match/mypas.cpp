/*
 * Hands a loose ball to the entering player by writing the ball's owner; a ball already held stays
 * with its holder.
 */
#include "match/mypas.h"

#include "match/ball.h"
#include "platform/physics_scene.h"
#include "platform/registry.h"

namespace fb {

void mypas::onTriggerEnter(Collider& other) {
  Rigidbody* body = other.attachedRigidbody();
  // Ownership goes to the body's object, not to a child collider's.
  GameObject& entering = body ? body->gameObject() : other.gameObject();
  if (entering.tag != "PlayerTeam1") return;
  fb::Ball* b = ball ? ball->getComponent<fb::Ball>() : nullptr;
  if (b && !b->owner) b->owner = &entering;
}

void registermypas() { registerType<mypas>("mypas").field("ball", &mypas::ball); }

}  // namespace fb
