/*
 * Sets the same constant rotation again in each late-frame call, replacing turns made before it.
 */
#include "match/shadow.h"

#include "platform/registry.h"

namespace fb {

void Shadow::onLateFrame() {
  static const Quat kFlat = quatFromEuler({-90, 0, 0});
  transform().setRotation(kFlat);
}

void registerShadow() { registerType<Shadow>("Shadow").field("prueba", &Shadow::prueba); }

}  // namespace fb
