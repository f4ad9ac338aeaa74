/*
 * Gathers the registration functions of the front end's components behind one call, so start-up
 * code need not know the separate headers. Each function makes its component types known by name,
 * along with the fields and operations that can be reached by name. A new front-end component
 * needs its own call added to this list.
 */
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
#include "frontend/match_settings.h"
#include "frontend/touch_settings.h"
#include "frontend/menu_player_fade_control.h"
#include "frontend/on_click_down.h"
#include "frontend/on_click_up.h"
#include "frontend/preview_camera.h"
#include "frontend/saved_text.h"
#include "frontend/scroll.h"
#include "frontend/select_team_manager.h"
#include "frontend/sprite_cycle.h"
#include "frontend/stadium_selection.h"
#include "frontend/team.h"
#include "frontend/team_selection.h"

namespace fb {

void registerFrontendTypes() {
  registerAudioPause();
  registerinteractivesound();
  registerSettings();
  // One call can cover several types: this one registers both AskLocalShield and AskVisitShield.
  registerAskShields();
  registerSplashScreen();
  registerMainMenu();
  registerMatchButtons();
  registerloadingnew();
  registerTouchSettings();
  registerMatchSettings();
  registerMenuCamera();
  registerTeamSelection();
  registerSelectTeamManager();
  registerOnClickUp();
  registerOnClickDown();
  registerMenuPlayerFadeControl();
  registerScroll();
  registerTeam();
  registerStadiumSelection();
  registerSavedText();
  registerPreviewCamera();
  registerSpriteCycle();
}

}  // namespace fb
