#include "frontend/frontend_types.h"

#include "frontend/audio_pause.h"
#include "frontend/interactive_sound.h"
#include "frontend/settings.h"

namespace fb {

void registerFrontendTypes() {
  registerAudioPause();
  registerinteractivesound();
  registerSettings();
}

}  // namespace fb
