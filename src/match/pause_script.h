// The pause menu, toggled by the virtual button "Pause" or a menu button. Pausing shows the
// menu and stops time a tenth of a second later; resuming is immediate.
#pragma once

#include "platform/component.h"
#include "platform/input.h"

namespace fb {

class PauseScript : public Component {
 public:
  Ref<GameObject> pausemenu;
  Ref<GameObject> Player_Team_to_Off;
  Ref<GameObject> Opponent_Team_to_Off;
  Ref<GameObject> Control_Input;
  Ref<GameObject> Score_Bar_Img;
  bool paused = false;

  void onStart() override;
  void onFrame() override;
  void pause();
  void Showpanels();
  void Increasetime();
  void Normalime();

 private:
  void showMatch(bool visible);
  ButtonId pauseButton_;
};

void registerPauseScript();

}  // namespace fb
