/*
 * Shows the level panel that fits the run state's training flag and re-reads the saved mode flags
 * on each enable, so tabs and padlocks follow the store. A tab press only swaps panels and
 * underlines; it saves nothing and leaves the training flag alone. Both ways out raise the loading
 * screen first and request the scene through a delayed call by name.
 */
#include "progression/career_mode.h"

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

using flow::showEntry;

}  // namespace

// The instance is set before any panel is shown, because Level_Selection reaches the loading
// screen and the trophy through it.
void Career_Mode::onEnable() {
  instance = this;
  for (const Ref<GameObject>& p : Level_Panels) flow::show(p, false);
  const int shown = RunState::is_Training_Mode ? kTrainingPanel : kCareerPanel;
  showEntry(Level_Panels, shown, true);
  // The tab of the panel shown is underlined, as a pressed tab is.
  for (const Ref<GameObject>& l : Bottom_Lines) flow::show(l, false);
  showEntry(Bottom_Lines, shown, true);
  PrefStore& prefs = flow::prefs();
  // Written before the loop reads the flags, so tab 1 opens even on a fresh save.
  prefs.setInt(numberedKey(keys::kModePrefix, 1), 1);
  for (size_t n = 0; n < Mode_Buttons.size(); ++n) {
    // The tab's index is also its key's number, so reordering Mode_Buttons would tie the tabs to
    // other saved flags. A value other than 1 counts as closed.
    const bool open = prefs.getInt(numberedKey(keys::kModePrefix, static_cast<int>(n))) == 1;
    if (GameObject* b = Mode_Buttons[n].get())
      if (UIButton* button = b->getComponent<UIButton>()) button->interactable = open;
    showEntry(Modes_Locked_Imgs, static_cast<int>(n), !open);
  }
}

// The loop runs over the tab count, so Level_Panels and Bottom_Lines must not be longer than
// Mode_Buttons, or their extra entries would stay visible.
void Career_Mode::Mode_Button_Pressed(int mode_no) {
  for (int i = 0; i < static_cast<int>(Mode_Buttons.size()); ++i) {
    showEntry(Level_Panels, i, false);
    showEntry(Bottom_Lines, i, false);
  }
  showEntry(Level_Panels, mode_no, true);
  showEntry(Bottom_Lines, mode_no, true);
}

void Career_Mode::Open_Setting_Panel() {
  playSharedClick();
  flow::show(Setting_Panel, true);
}

void Career_Mode::Close_Setting_Panel() {
  playSharedClick();
  flow::show(Setting_Panel, false);
}

void Career_Mode::Open_Store_Panel() {
  playSharedClick();
  flow::show(Store_Panel, true);
}

void Career_Mode::Close_Store_Panel() {
  playSharedClick();
  flow::show(Store_Panel, false);
}

void Career_Mode::Back_Button_Pressed() {
  playSharedClick();
  flow::show(Loading_Screen, true);
  invoke("Change_Scene_to_MainMenu", kSceneDelay);
}

void Career_Mode::Next_Button_Pressed() {
  playSharedClick();
  flow::show(Loading_Screen, true);
  invoke("Change_Scene_to_SelectTeams", kSceneDelay);
}

void Career_Mode::Change_Scene_to_MainMenu() { Engine::current().requestScene(flow::kMainMenu); }

void Career_Mode::Change_Scene_to_SelectTeams() { Engine::current().requestScene(flow::kSelectTeams); }

// Trophy and Trophy_BG_Img are not used by this class's own methods; Level_Selection switches them
// on.
void registerCareerMode() {
  registerType<Career_Mode>("Career_Mode")
      .field("Mode_Buttons", &Career_Mode::Mode_Buttons)
      .field("Modes_Locked_Imgs", &Career_Mode::Modes_Locked_Imgs)
      .field("Level_Panels", &Career_Mode::Level_Panels)
      .field("Bottom_Lines", &Career_Mode::Bottom_Lines)
      .field("Trophy", &Career_Mode::Trophy)
      .field("Trophy_BG_Img", &Career_Mode::Trophy_BG_Img)
      .field("Setting_Panel", &Career_Mode::Setting_Panel)
      .field("Store_Panel", &Career_Mode::Store_Panel)
      .field("Loading_Screen", &Career_Mode::Loading_Screen)
      .op("Mode_Button_Pressed", &Career_Mode::Mode_Button_Pressed)
      .op("Open_Setting_Panel", &Career_Mode::Open_Setting_Panel)
      .op("Close_Setting_Panel", &Career_Mode::Close_Setting_Panel)
      .op("Open_Store_Panel", &Career_Mode::Open_Store_Panel)
      .op("Close_Store_Panel", &Career_Mode::Close_Store_Panel)
      .op("Back_Button_Pressed", &Career_Mode::Back_Button_Pressed)
      .op("Next_Button_Pressed", &Career_Mode::Next_Button_Pressed)
      .op("Change_Scene_to_MainMenu", &Career_Mode::Change_Scene_to_MainMenu)
      .op("Change_Scene_to_SelectTeams", &Career_Mode::Change_Scene_to_SelectTeams);
}

}  // namespace fb
