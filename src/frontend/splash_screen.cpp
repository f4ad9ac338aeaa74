/*
 * Gates the first scene on the stored privacy flag, then runs a timed chain to the main menu. An
 * already accepted notice and a press of OK end in the same delayed call, which starts the
 * routine. Counted from the loading screen, the waits add up to 8 s offline, 12 s with an ad layer
 * and 5 s without one.
 */
#include "frontend/splash_screen.h"

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "state/saved_keys.h"

namespace fb {

void Splash_Screen::onEnable() {
  if (!hasKey(flow::prefs(), keys::SetPrivacy)) writeInt(flow::prefs(), keys::SetPrivacy, 0);
  // Any value but 1 counts as not accepted, so the notice returns until OK stores 1.
  if (readInt(flow::prefs(), keys::SetPrivacy) == 1) {
    flow::show(Privacy_Screen, false);
    flow::show(Loading_screen, true);
    invoke("Change_Scene_To_MainMenu", kLoadingSeconds);
  } else {
    flow::show(Privacy_Screen, true);
    flow::show(Loading_screen, false);
  }
}

void Splash_Screen::Ok_Button_Pressed() {
  playSharedClick();
  writeInt(flow::prefs(), keys::SetPrivacy, 1);
  flow::show(Privacy_Screen, false);
  flow::show(Loading_screen, true);
  invoke("Change_Scene_To_MainMenu", kLoadingSeconds);
}

void Splash_Screen::Change_Scene_To_MainMenu() { startRoutine(*this, toMainMenu()); }

Routine Splash_Screen::toMainMenu() {
  Services& s = flow::services();
  if (!s.networkAvailable()) {
    co_await waitSeconds(kOfflineSeconds);
  } else if (s.ads) {
    s.ads->loadAppOpen();
    co_await waitSeconds(kAdSeconds);
    // The scene may have changed hands meanwhile; the services outlive it.
    Services& later = flow::services();
    // Readiness is asked once, after the wait; an ad still loading is skipped.
    if (later.ads && later.ads->appOpenReady()) later.ads->showAppOpen();
  }
  co_await waitSeconds(kLastSeconds);
  Engine::current().requestScene(flow::kMainMenu);
}

void registerSplashScreen() {
  registerType<Splash_Screen>("Splash_Screen")
      .field("Privacy_Screen", &Splash_Screen::Privacy_Screen)
      .field("Loading_screen", &Splash_Screen::Loading_screen)
      .op("Ok_Button_Pressed", &Splash_Screen::Ok_Button_Pressed)
      .op("Change_Scene_To_MainMenu", &Splash_Screen::Change_Scene_To_MainMenu);
}

}  // namespace fb
