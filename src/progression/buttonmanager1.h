// The buttons of a match's or a training task's result panel. Next (after a win only) pays the
// career reward of the current progress and advances it, or takes the training ladder one
// step, then leads on 3 s later; it works once, as its first press makes the panel's buttons
// inert. Restart plays the same match or task again, Home goes to the main menu. Every way
// out sets the game's speed back to normal first, since the panels may have frozen it.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace fb {

class AudioSource;

class buttonmanager1 : public Component {
 public:
  static constexpr float kLoadingDelay = 2.0f, kNextDelay = 3.0f, kRestartDelay = 0.2f, kHomeDelay = 3.0f;

  Ref<AudioSource> audioSource;  // carried for the scene files; nothing plays on it here
  std::string impact;
  std::vector<Ref<GameObject>> Level_Win_Buttons;
  Ref<GameObject> Loading_Screen;  // shown by giving it scale 1
  bool IsAll_Levels_Comleted = false;

  void onStart() override;
  void Next_Button_Pressed();
  void Restart_Button_Pressed();
  void Home_Button_Pressed();
  void Set_Inlock_Level_Values();
  void openurl(std::string a);
  void Restart_Scene();
  void Restart_Training_Scene();
  void Next_Scene();
  void Change_Scene_To_Main_Menu();
  void Training_Mode_Scene();
  void Enable_Loading_Screen();

 private:
  bool nextTaken_ = false;
  void sendLevelUp();
};

void registerbuttonmanager1();

}  // namespace fb
