/*
 * Carries the two volumes between the saved preferences and the sliders: enabling the panel reads
 * each key into its slider, and each setter writes one key. An unset slider reference is skipped.
 */
#include "frontend/settings.h"

#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

using flow::prefs;

}  // namespace

void Settings::onEnable() {
  // Placing a handle must not store it: a fresh install would otherwise save 0.0 here.
  if (UISlider* s = Slider_Music.get()) s->setValueWithoutNotify(readFloat(prefs(), keys::Music));
  if (UISlider* s = Slider_Sound.get()) s->setValueWithoutNotify(readFloat(prefs(), keys::Sound));
}

// The value is stored as passed, with no clamping, so the slider's own range sets what can be
// saved.
void Settings::Set_Music_Volume(float music_slider) { writeFloat(prefs(), keys::Music, music_slider); }

void Settings::Set_Sound_Volume(float sound_slider) { writeFloat(prefs(), keys::Sound, sound_slider); }

void registerSettings() {
  registerType<Settings>("Settings")
      .field("Slider_Music", &Settings::Slider_Music)
      .field("Slider_Sound", &Settings::Slider_Sound)
      .op("Set_Music_Volume", &Settings::Set_Music_Volume)
      .op("Set_Sound_Volume", &Settings::Set_Sound_Volume);
}

}  // namespace fb
