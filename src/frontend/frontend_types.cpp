#include "frontend/frontend_types.h"

#include "frontend/ask_shield.h"
#include "frontend/audio_pause.h"
#include "frontend/interactive_sound.h"
#include "frontend/settings.h"

namespace fb {

void registerFrontendTypes() {
  registerAudioPause();
  registerinteractivesound();
  registerSettings();
  registerAskShields();
}

}  // namespace fb
