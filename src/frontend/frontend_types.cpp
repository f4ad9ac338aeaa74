#include "frontend/frontend_types.h"

#include "frontend/ask_shield.h"
#include "frontend/audio_pause.h"
#include "frontend/interactive_sound.h"
#include "frontend/loading_new.h"
#include "frontend/main_menu.h"
#include "frontend/match_buttons.h"
#include "frontend/menu_camera.h"
#include "frontend/settings.h"
#include "frontend/splash_screen.h"
#include "frontend/touch_settings.h"

namespace fb {

void registerFrontendTypes() {
  registerAudioPause();
  registerinteractivesound();
  registerSettings();
  registerAskShields();
  registerSplashScreen();
  registerMainMenu();
  registerMatchButtons();
  registerloadingnew();
  registerTouchSettings();
  registerMenuCamera();
}

}  // namespace fb
