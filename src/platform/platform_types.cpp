/*
 * Calls the registration functions of the engine's separate parts one after another, so a caller
 * needs only this single entry point; nothing here checks for or reports a failed registration.
 */
#include "platform/platform_types.h"

#include "platform/ad_card.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/mesh_renderer.h"
#include "platform/particles.h"
#include "platform/touch_controls.h"
#include "platform/physics_scene.h"
#include "platform/stadium_look.h"
#include "platform/ui.h"

namespace fb {

void registerPlatformTypes() {
  registerAudioTypes();
  registerPhysicsTypes();
  registerAnimationTypes();
  registerUiTypes();
  registerParticleAndCameraTypes();
  registerTouchTypes();
  registerMeshRenderer();
  registerStadiumLook();
  registerAdCard();
}

}  // namespace fb
