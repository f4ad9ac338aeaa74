// The "Career_Mode" screen: its mode tabs (only tab 1, career, is ever open), the level panel
// that fits the way the user came in (career or training), the trophy shown once the last
// career level has been won in this run, the settings and store panels, and Back (home) and
// Next (team selection) 4 s after the loading screen comes up.
#pragma once

#include <vector>

#include "platform/component.h"

namespace fb {

class Career_Mode : public Component {
 public:
  static constexpr float kSceneDelay = 4.0f;
  static constexpr int kCareerPanel = 1, kTrainingPanel = 2;
  static inline thread_local Ref<Career_Mode> instance;

  std::vector<Ref<GameObject>> Mode_Buttons, Modes_Locked_Imgs, Level_Panels, Bottom_Lines, Trophy;
  Ref<GameObject> Trophy_BG_Img, Setting_Panel, Store_Panel, Loading_Screen;

  void onEnable() override;
  void Mode_Button_Pressed(int mode_no);
  void Open_Setting_Panel();
  void Close_Setting_Panel();
  void Open_Store_Panel();
  void Close_Store_Panel();
  void Back_Button_Pressed();
  void Next_Button_Pressed();
  void Change_Scene_to_MainMenu();
  void Change_Scene_to_SelectTeams();
};

void registerCareerMode();

}  // namespace fb
