/*
 * Gives a body tagged "Ball" one fixed impulse of 25 at the start of contact, whatever its
 * incoming speed; other contacts are ignored.
 */
#include "match/spring_collider.h"

#include "platform/physics_scene.h"
#include "platform/registry.h"

namespace fb {

void SpringCollider::onContactStart(const Collision& collision) {
  if (!collision.gameObject || collision.gameObject->tag != "Ball" || !collision.rigidbody) return;
  collision.rigidbody->addForce(-kImpulse * transform().forward(), ForceMode::Impulse);
}

void registerSpringCollider() { registerType<SpringCollider>("SpringCollider"); }

}  // namespace fb
