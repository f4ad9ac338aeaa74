#include "platform/platform_types.h"

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics_scene.h"
#include "platform/ui.h"

namespace fb {

void registerPlatformTypes() {
  registerAudioTypes();
  registerPhysicsTypes();
  registerAnimationTypes();
  registerUiTypes();
  registerParticleAndCameraTypes();
}

}  // namespace fb
