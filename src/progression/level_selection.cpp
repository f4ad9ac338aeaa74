/*
 * Draws a level panel from the saved progress and acts on the level chosen. Enabling it seeds
 * missing progress and draws the buttons; its start then picks the page and, if earned, shows the
 * trophy. Whatever changes progress here writes the store first and then calls Refresh, which
 * reads it back. The loading screen and the trophy belong to Career_Mode and are reached through
 * its instance.
 */
#include "progression/level_selection.h"

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "progression/career_mode.h"
#include "progression/ladder.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

// Null for an index outside the list as well as for an empty entry, so callers need one test.
GameObject* entry(const std::vector<Ref<GameObject>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

using flow::showEntry;

// The content takes the marker's place: both are rectangles of the same parent.
void moveTo(GameObject* content, GameObject* marker) {
  // Without a marker the content stays where it is.
  if (!content || !marker) return;
  UIRect* c = content->getComponent<UIRect>();
  UIRect* m = marker->getComponent<UIRect>();
  if (c && m) {
    // Both offsets are copied, so the content takes the marker's extent and not just its position.
    c->offsetMin = m->offsetMin;
    c->offsetMax = m->offsetMax;
  } else {
    content->transform.setPosition(marker->transform.position());
  }
}

}  // namespace

void Level_Selection::onEnable() {
  instance = this;
  if (RunState::is_Training_Mode) flow::show(Trophies_Panel, false);
  PrefStore& p = flow::prefs();
  // Only a missing key is seeded, so progress already earned survives. Starting at 1 opens the
  // buttons at index 0 and 1.
  if (!hasKey(p, keys::Unlocked_Levels_Of_Panel1)) writeInt(p, keys::Unlocked_Levels_Of_Panel1, 1);
  if (!hasKey(p, keys::Unlocked_Levels_Of_Training_Mode)) writeInt(p, keys::Unlocked_Levels_Of_Training_Mode, 1);
  Refresh();
}

void Level_Selection::Refresh() {
  const PrefStore& p = flow::prefs();
  const bool training = RunState::is_Training_Mode;
  const int open = training ? ladder::trainingProgress(p) : ladder::careerProgress(p);
  for (int i = 0; i < static_cast<int>(Level_Buttons.size()); ++i) {
    GameObject* b = entry(Level_Buttons, i);
    if (!b) continue;
    // With progress 3 the buttons at index 0 to 3 open and those from 4 on get a padlock. Despite
    // its name, Unlocked_Levels_Imgs holds the images shown on closed levels.
    if (UIButton* button = b->getComponent<UIButton>()) button->interactable = i <= open;
    showEntry(Unlocked_Levels_Imgs, i, i > open);
  }
  // The reward button sits on the first closed level in career, on the last open one in training.
  showEntry(Rewardbtn, training ? open : open + 1, true);
  showEntry(Glow_Imgs, open, true);
}

// Training panels have neither the second page nor the trophy, so they leave at once.
void Level_Selection::onStart() {
  if (RunState::is_Training_Mode) return;
  if (ladder::careerProgress(flow::prefs()) >= kMoveAtProgress) Show_Current_Page();
  // The flag passes 10 only through a career step taken at progress 10, which sets it to 11.
  if (RunState::Level_no_to_Enable_Trophy > kTrophyAbove)
    if (Career_Mode* c = Career_Mode::instance.get()) {
      flow::show(c->Trophy_BG_Img, true);
      showEntry(c->Trophy, 1, true);
    }
}

// The number is kept as given; in training, the controller's checkedLevel later brings a number
// that is no task into range.
void Level_Selection::Select_Level(int level_no) {
  playSharedClick();
  RunState::Selected_Level_No = level_no;
  Off_All_Glow_Imgs();
  showEntry(Glow_Imgs, level_no, true);
  invoke("Loading_Screen_On", kLoadingDelay);
  // The destination is fixed at the moment of the press, and the loading screen has been up for 3
  // s when the scene is requested.
  invoke(RunState::is_Training_Mode ? "Change_Scene_to_Training_Mode" : "Change_Scene_to_Change_Team", kSceneDelay);
  flow::services().analytics->logEvent("Level Selection", "Level No.", level_no);
}

void Level_Selection::Off_All_Glow_Imgs() {
  for (const Ref<GameObject>& g : Glow_Imgs) flow::show(g, false);
}

// With no live Career_Mode nothing is shown, but the scene change still goes ahead.
void Level_Selection::Loading_Screen_On() {
  if (Career_Mode* c = Career_Mode::instance.get()) flow::show(c->Loading_Screen, true);
}

void Level_Selection::Change_Scene_to_Change_Team() { Engine::current().requestScene(flow::kSelectTeams); }

void Level_Selection::Change_Scene_to_Training_Mode() { Engine::current().requestScene(flow::kTraining); }

// Run by RewardManager for reward id 15. It moves the training count whatever the current mode is,
// and never opens the career.
void Level_Selection::reward() {
  PrefStore& p = flow::prefs();
  writeInt(p, keys::Unlocked_Levels_Of_Training_Mode, ladder::trainingCountStep(ladder::trainingProgress(p)));
  Refresh();
}

// In career this moves progress and trophy just as careerNext does but pays no coins. In training
// it is the full step, including the next selected task and the career's opening.
void Level_Selection::TrainingUnlockLevel() {
  PrefStore& p = flow::prefs();
  if (RunState::is_Training_Mode) {
    ladder::takeTrainingStep(p);
  } else {
    const int u = ladder::careerProgress(p);
    RunState::Level_no_to_Enable_Trophy = u + 1;
    writeInt(p, keys::Unlocked_Levels_Of_Panel1, u + 1 <= ladder::kLastCareerLevel ? u + 1 : u);
  }
  Refresh();
}

// A page is nothing but the content's position; no page number is kept, so pressing the same arrow
// twice changes nothing.
void Level_Selection::Show_First_Page() { moveTo(Content_To_Move.get(), Start_Postion.get()); }

void Level_Selection::Show_Current_Page() { moveTo(Content_To_Move.get(), Current_Level_Postion.get()); }

// The delayed calls in Select_Level use the operation names listed here, so a rename has to change
// both.
void registerLevelSelection() {
  registerType<Level_Selection>("Level_Selection")
      .field("Level_Buttons", &Level_Selection::Level_Buttons)
      .field("Unlocked_Levels_Imgs", &Level_Selection::Unlocked_Levels_Imgs)
      .field("Glow_Imgs", &Level_Selection::Glow_Imgs)
      .field("Rewardbtn", &Level_Selection::Rewardbtn)
      .field("Content_To_Move", &Level_Selection::Content_To_Move)
      .field("Current_Level_Postion", &Level_Selection::Current_Level_Postion)
      .field("Start_Postion", &Level_Selection::Start_Postion)
      .field("Next_Button", &Level_Selection::Next_Button)
      .field("Trophies_Panel", &Level_Selection::Trophies_Panel)
      .field("is_Training_Mode", &Level_Selection::is_Training_Mode)
      .op("Select_Level", &Level_Selection::Select_Level)
      .op("Off_All_Glow_Imgs", &Level_Selection::Off_All_Glow_Imgs)
      .op("Loading_Screen_On", &Level_Selection::Loading_Screen_On)
      .op("Change_Scene_to_Change_Team", &Level_Selection::Change_Scene_to_Change_Team)
      .op("Change_Scene_to_Training_Mode", &Level_Selection::Change_Scene_to_Training_Mode)
      .op("reward", &Level_Selection::reward)
      .op("TrainingUnlockLevel", &Level_Selection::TrainingUnlockLevel)
      .op("Show_First_Page", &Level_Selection::Show_First_Page)
      .op("Show_Current_Page", &Level_Selection::Show_Current_Page);
}

}  // namespace fb
