/*
 * Filters contacts by tag and impact speed before touching the audio source.
 */
#include "match/material_sound.h"

#include "platform/audio.h"
#include "platform/physics_scene.h"
#include "platform/registry.h"

namespace fb {

void MaterialSound::onContactStart(const Collision& collision) {
  if (!collision.collider || collision.collider->gameObject().tag != "Ball") return;
  if (glm::length(collision.relativeVelocity) <= kMinSpeed) return;
  AudioSource* s = source.get();
  if (!s) return;
  // Assigned on every hit, so the source plays this surface's clip even if something else changed
  // it since.
  s->clip = clip;
  s->Play();
}

void registerMaterialSound() {
  registerType<MaterialSound>("MaterialSound")
      .field("clip", &MaterialSound::clip)
      .field("source", &MaterialSound::source);
}

}  // namespace fb
