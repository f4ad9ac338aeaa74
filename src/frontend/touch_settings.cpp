/*
 * Edits the touch-control options directly in the saved preferences and keeps no copy of its own.
 * Enabling the panel places the sliders and labels from one reader, readTouchOptions; the setters
 * and toggles each write a single key.
 */
#include "frontend/touch_settings.h"

#include <algorithm>

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/ui.h"
#include "state/player_options.h"
#include "state/saved_keys.h"

namespace fb {

void TouchSettings::onEnable() {
  TouchOptions o = readTouchOptions(flow::prefs());
  // Set without notifying, so opening the panel does not run the setters and store values the user
  // never chose.
  if (UISlider* s = Size_Slider.get()) s->setValueWithoutNotify(o.size);
  if (UISlider* s = Opacity_Slider.get()) s->setValueWithoutNotify(o.opacity);
  showLabels();
}

// Reads the options afresh, so a toggle must write its key before calling this or the label would
// show the old state.
void TouchSettings::showLabels() {
  TouchOptions o = readTouchOptions(flow::prefs());
  if (UIText* t = Stick_Mode_Text.get()) t->text = o.floatingStick ? "STICK: FLOATING" : "STICK: FIXED";
  if (UIText* t = Left_Handed_Text.get()) t->text = o.leftHanded ? "LEFT-HANDED: ON" : "LEFT-HANDED: OFF";
}

// Clamped before storing, so a slider with a wider range cannot save a size outside the limits.
void TouchSettings::Set_Controls_Size(float size) {
  writeFloat(flow::prefs(), keys::Controls_Size, std::clamp(size, TouchOptions::kMinSize, TouchOptions::kMaxSize));
}

void TouchSettings::Set_Controls_Opacity(float opacity) {
  writeFloat(flow::prefs(), keys::Controls_Opacity,
             std::clamp(opacity, TouchOptions::kMinOpacity, TouchOptions::kMaxOpacity));
}

void TouchSettings::Toggle_Stick_Mode() {
  playSharedClick();
  // Any stored value other than 1 counts as off, so the first press on it stores 1.
  writeInt(flow::prefs(), keys::Stick_Mode, readInt(flow::prefs(), keys::Stick_Mode) == 1 ? 0 : 1);
  showLabels();
}

void TouchSettings::Toggle_Left_Handed() {
  playSharedClick();
  writeInt(flow::prefs(), keys::Left_Handed, readInt(flow::prefs(), keys::Left_Handed) == 1 ? 0 : 1);
  showLabels();
}

void registerTouchSettings() {
  registerType<TouchSettings>("TouchSettings")
      .field("Size_Slider", &TouchSettings::Size_Slider)
      .field("Opacity_Slider", &TouchSettings::Opacity_Slider)
      .field("Stick_Mode_Text", &TouchSettings::Stick_Mode_Text)
      .field("Left_Handed_Text", &TouchSettings::Left_Handed_Text)
      .op("Set_Controls_Size", &TouchSettings::Set_Controls_Size)
      .op("Set_Controls_Opacity", &TouchSettings::Set_Controls_Opacity)
      .op("Toggle_Stick_Mode", &TouchSettings::Toggle_Stick_Mode)
      .op("Toggle_Left_Handed", &TouchSettings::Toggle_Left_Handed);
}

}  // namespace fb
