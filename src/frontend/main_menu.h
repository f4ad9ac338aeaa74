// The main menu: the quick-match, career and training buttons with their gates, the warning
// panel shown for a locked mode, the settings, store and quit panels, and the links (rate,
// privacy, more games, share) opened through the services. The run state the level screens
// read (`is_Training_Mode`, `Selected_Level_No`) lives in RunState.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/routine.h"

namespace fb {

class UIImage;
class UIText;

class MainMenu : public Component {
 public:
  static constexpr float kSceneDelay = 0.1f;
  static inline thread_local int Selected_Mode_No = 0;  // carried for the level screens; nothing reads it

  Ref<GameObject> Setting_Panel, Store_Panel, Quit_Panel, Warning_Panel;
  Ref<UIImage> Career_Mode_Button, Quick_Match_Button;
  Ref<UIText> CoinText;
  Ref<GameObject> OK_Quick, OK_Career;
  bool ischeck = false;
  // Padlocks on the mode buttons, shown while their gate key is not 1.
  Ref<GameObject> Quick_Match_Lock, Career_Mode_Lock;

  void onEnable() override;

  void Quick_Match_Button_Pressed();
  void Career_Mode_Button_Pressed();
  void Training_Mode_Button_Pressed();
  void ON_Setting_Panel();
  void OFF_Setting_Panel();
  void ON_Store_Panel();
  void OFF_Store_Panel();
  void ON_Quit_Panel();
  void OFF_Quit_Panel();
  void Quit_Game();
  void Do_Not_Quit_Game();
  void Close_Warning();
  void Close_Warning_Panel();
  void Back();
  void Multiplayer_Button_Pressed() {}
  void warning1() {}
  void Rate_Us_Button_Pressed();
  void Privacy_Button_Pressed();
  void More_Games_Button_Pressed();
  void Share_Button_Pressed();
  Routine LoadScene(std::string name);

 private:
  void openSetting(const char* key);
};

void registerMainMenu();

}  // namespace fb
