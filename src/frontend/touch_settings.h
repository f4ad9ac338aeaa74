// The touch-control half of the settings panel: stick mode (fixed or floating), size and
// opacity of the stick and buttons, and the left-handed swap. Each change is saved at once and
// the next match lays its controls out with it.
#pragma once

#include "platform/component.h"

namespace fb {

class UISlider;
class UIText;

class TouchSettings : public Component {
 public:
  Ref<UISlider> Size_Slider, Opacity_Slider;
  Ref<UIText> Stick_Mode_Text, Left_Handed_Text;

  void onEnable() override;
  void Set_Controls_Size(float size);
  void Set_Controls_Opacity(float opacity);
  void Toggle_Stick_Mode();
  void Toggle_Left_Handed();

 private:
  void showLabels();
};

void registerTouchSettings();

}  // namespace fb
