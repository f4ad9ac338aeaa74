// The settings panel: two sliders for the music and sound-effect volumes. Opening the panel
// places the sliders at the stored volumes without writing anything back; moving a slider
// stores its value at once.
#pragma once

#include "platform/component.h"

namespace fb {

class UISlider;

class Settings : public Component {
 public:
  Ref<UISlider> Slider_Music, Slider_Sound;

  void onEnable() override;
  // Bound to the sliders' value-changed events, which pass the new value.
  void Set_Music_Volume(float music_slider);
  void Set_Sound_Volume(float sound_slider);
};

void registerSettings();

}  // namespace fb
