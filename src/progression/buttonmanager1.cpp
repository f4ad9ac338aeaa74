/*
 * Handles the buttons shown after a level: taking the reward and moving on, restarting, or going
 * home. Those presses play the click, put the time scale back to 1 and schedule the scene change
 * through invoke, by method name and delay. Training and career play branch on a shared run flag.
 * Moving on also stores the new progress before the scene is left, and the analytics event then
 * reads it back from the store.
 */
#include "progression/buttonmanager1.h"

#include <cstdio>

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "match/core_game.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "progression/ladder.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

void normalSpeed() { Engine::current().time.timeScale = 1; }

// The loading screen waits at another scale; our UI lays out by rectangles, so it is also shown.
void showLoading(const Ref<GameObject>& screen) {
  if (GameObject* l = screen.get()) {
    l->transform.setLocalScale(Vec3(1));
    l->setActive(true);
  }
}

}  // namespace

void buttonmanager1::onStart() { Engine::current().audio().setListenerVolume(1.0f); }

void buttonmanager1::Next_Button_Pressed() {
  // A lost match has nothing to take; a second press (a key, a binding that ran twice) neither.
  CoreGame* core = CoreGame::Instance.get();
  if (nextTaken_ || (core && core->levelfail)) return;
  nextTaken_ = true;
  playSharedClick();
  // A disabled button refuses its click, while the flag above also stops calls that do not come
  // through a button. Entries that are gone or have no UIButton are skipped.
  for (const Ref<GameObject>& b : Level_Win_Buttons)
    if (GameObject* o = b.get())
      if (UIButton* button = o->getComponent<UIButton>()) button->interactable = false;
  if (core) flow::show(core->Cash_Icon, true);
  // This has to come before the scene is chosen below, because in training it may set the flag
  // that sends the player to the main menu. It also has to precede the analytics call, which
  // reports the stored progress.
  Set_Inlock_Level_Values();
  invoke("Enable_Loading_Screen", kLoadingDelay);
  normalSpeed();
  if (!RunState::is_Training_Mode)
    invoke("Next_Scene", kNextDelay);
  else
    invoke(IsAll_Levels_Comleted ? "Change_Scene_To_Main_Menu" : "Training_Mode_Scene", kNextDelay);
  sendLevelUp();
}

// The credit and the progress step are written in the same frame, and the store saves once per
// frame, so a kill never keeps one without the other.
void buttonmanager1::Set_Inlock_Level_Values() {
  PrefStore& p = flow::prefs();
  if (RunState::is_Training_Mode) {
    // The flag is only ever raised here, never lowered. Training returns before the career coins
    // and progress are touched.
    if (ladder::takeTrainingStep(p).allDone) IsAll_Levels_Comleted = true;
    return;
  }
  CoreGame* core = CoreGame::Instance.get();
  // Stands in for the reward list when there is no match object, so the career step can still be
  // worked out.
  static const std::vector<int> kNoRewards;
  // The step is worked out from the stored coins and progress first, and the results are then
  // shown and written below. Calling this method again would take another step from the new
  // values; the guard in the Next handler prevents that for presses.
  const ladder::CareerStep step =
      ladder::careerNext(ladder::coins(p), ladder::careerProgress(p), core ? core->Level_Reward_Coins : kNoRewards);
  if (core) {
    if (UIText* t = core->Total_Coin_Text.get()) t->text = std::to_string(step.coins);
    // The reward is part of the total by now, so its own label is emptied.
    if (UIText* t = core->Level_Reward_Coin_Text.get()) t->text.clear();
  }
  writeInt(p, keys::Total_Coins, step.coins);
  RunState::Level_no_to_Enable_Trophy = step.trophy;
  writeInt(p, keys::Unlocked_Levels_Of_Panel1, step.progress);
}

// Needs the analytics service to be present, unlike the ads and the URL opener, which are tested
// before use.
void buttonmanager1::sendLevelUp() {
  const int u = readInt(flow::prefs(), keys::Unlocked_Levels_Of_Panel1);
  Analytics& a = *flow::services().analytics;
  a.logEvent("level_up", "level", u);
  // Only progress 1 to 6 gets an event of its own: 3 sends "Level_3_Complete". That is 16
  // characters and the terminator, which fits the buffer.
  if (u >= 1 && u <= 6) {
    char name[24];
    std::snprintf(name, sizeof name, "Level_%d_Complete", u);
    a.logEvent(name);
  }
}

void buttonmanager1::Restart_Button_Pressed() {
  playSharedClick();
  normalSpeed();
  // The mode is read at the press, not when the delay runs out.
  invoke(RunState::is_Training_Mode ? "Restart_Training_Scene" : "Restart_Scene", kRestartDelay);
}

// The loading screen appears at once here, whereas the Next button brings it up after a delay. The
// scene change is scheduled before the ad is requested, so it does not depend on an ads service
// being there.
void buttonmanager1::Home_Button_Pressed() {
  playSharedClick();
  showLoading(Loading_Screen);
  normalSpeed();
  invoke("Change_Scene_To_Main_Menu", kHomeDelay);
  if (Ads* ads = flow::services().ads.get()) ads->showInterstitial();
}

void buttonmanager1::openurl(std::string a) {
  if (UrlOpener* u = flow::services().urls.get()) u->openUrl(a);
}

void buttonmanager1::Restart_Scene() { Engine::current().requestScene(flow::kMatch); }
void buttonmanager1::Restart_Training_Scene() { Engine::current().requestScene(flow::kTraining); }
void buttonmanager1::Next_Scene() { Engine::current().requestScene(flow::kCareerMode); }
void buttonmanager1::Change_Scene_To_Main_Menu() { Engine::current().requestScene(flow::kMainMenu); }
void buttonmanager1::Training_Mode_Scene() { Engine::current().requestScene(flow::kTraining); }

void buttonmanager1::Enable_Loading_Screen() {
  // Takes away the cash icon that the Next button put on screen.
  if (CoreGame* core = CoreGame::Instance.get()) flow::show(core->Cash_Icon, false);
  showLoading(Loading_Screen);
}

// UI bindings find these methods by the strings given here, and a binding that names an
// unregistered operation is rejected when it is read. The names passed to invoke above are all
// registered here as well, so a rename has to cover both.
void registerbuttonmanager1() {
  registerType<buttonmanager1>("buttonmanager1")
      .field("audioSource", &buttonmanager1::audioSource)
      .field("impact", &buttonmanager1::impact)
      .field("Level_Win_Buttons", &buttonmanager1::Level_Win_Buttons)
      .field("Loading_Screen", &buttonmanager1::Loading_Screen)
      .field("IsAll_Levels_Comleted", &buttonmanager1::IsAll_Levels_Comleted)
      .op("Next_Button_Pressed", &buttonmanager1::Next_Button_Pressed)
      .op("Restart_Button_Pressed", &buttonmanager1::Restart_Button_Pressed)
      .op("Home_Button_Pressed", &buttonmanager1::Home_Button_Pressed)
      .op("Set_Inlock_Level_Values", &buttonmanager1::Set_Inlock_Level_Values)
      .op("openurl", &buttonmanager1::openurl)
      .op("Restart_Scene", &buttonmanager1::Restart_Scene)
      .op("Restart_Training_Scene", &buttonmanager1::Restart_Training_Scene)
      .op("Next_Scene", &buttonmanager1::Next_Scene)
      .op("Change_Scene_To_Main_Menu", &buttonmanager1::Change_Scene_To_Main_Menu)
      .op("Training_Mode_Scene", &buttonmanager1::Training_Mode_Scene)
      .op("Enable_Loading_Screen", &buttonmanager1::Enable_Loading_Screen);
}

}  // namespace fb
