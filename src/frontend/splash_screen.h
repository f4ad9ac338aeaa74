// The first scene: the privacy notice, shown on a fresh install until OK is pressed, and the
// loading screen. 4 s after the loading screen shows, the splash routine decides the wait for
// the app-open ad: offline 3 s + 1 s, with an ad layer 7 s for the ad to come + 1 s, without
// one 1 s; then the main menu loads.
#pragma once

#include "platform/component.h"
#include "platform/routine.h"

namespace fb {

class Splash_Screen : public Component {
 public:
  static constexpr float kLoadingSeconds = 4, kOfflineSeconds = 3, kAdSeconds = 7, kLastSeconds = 1;

  Ref<GameObject> Privacy_Screen, Loading_screen;

  void onEnable() override;
  void Ok_Button_Pressed();
  void Change_Scene_To_MainMenu();

 private:
  Routine toMainMenu();
};

void registerSplashScreen();

}  // namespace fb
