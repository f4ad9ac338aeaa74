/*
 * Runs the main menu. Enabling it fills in missing saved keys, then sets the locks, the coin text
 * and the banner from the store. The mode buttons record in RunState whether this is training,
 * then either schedule the next scene or open the warning panel, depending on a saved training
 * flag. The remaining handlers open and close panels, quit, or pass an address to the platform's
 * opener.
 */
#include "frontend/main_menu.h"

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "state/player_options.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

void logStart(const char* button) {
  flow::services().analytics->logEvent("Start_btn_click", "Mainmenu", std::string(button));
}

// Ads are an optional service: without one the menu carries on and no interstitial is requested.
void interstitial() {
  if (Ads* a = flow::services().ads.get()) a->showInterstitial();
}

}  // namespace

void MainMenu::onEnable() {
  PrefStore& p = flow::prefs();
  // These three writes happen only when the key is absent, so returning to the menu never resets a
  // saved balance or finished training.
  if (!hasKey(p, keys::Total_Coins)) writeInt(p, keys::Total_Coins, 0);
  if (!hasKey(p, keys::IsTrainingModeCompleted)) writeInt(p, keys::IsTrainingModeCompleted, 0);
  if (!hasKey(p, keys::IsTrainingModeCompletedd)) writeInt(p, keys::IsTrainingModeCompletedd, 0);
  // Two keys differ only in a final d: IsTrainingModeCompleted opens career mode,
  // IsTrainingModeCompletedd opens the quick match. The button colours depend on the first alone,
  // and when it is not 1 they stay as the scene set them.
  if (readInt(p, keys::IsTrainingModeCompleted) == 1) {
    if (UIImage* i = Career_Mode_Button.get()) i->color = Color{1, 1, 1, 1};
    if (UIImage* i = Quick_Match_Button.get()) i->color = Color{1, 1, 1, 1};
  }
  // A lock shows for any value other than 1. The button handlers test the same keys, so a lock and
  // its button must be changed together.
  flow::show(Quick_Match_Lock, readInt(p, keys::IsTrainingModeCompletedd) != 1);
  flow::show(Career_Mode_Lock, readInt(p, keys::IsTrainingModeCompleted) != 1);
  if (UIText* t = CoinText.get()) t->text = std::to_string(readCoins(p));
  if (Ads* a = flow::services().ads.get()) a->showBanner();
}

void MainMenu::Quick_Match_Button_Pressed() {
  // Cleared before anything else, because an earlier press of the training button may have left it
  // true.
  RunState::is_Training_Mode = false;
  playSharedClick();
  // Exactly one of the two OK objects is asked to show, on both paths, so the warning panel opens
  // with the one that belongs to the button pressed.
  flow::show(OK_Quick, true);
  flow::show(OK_Career, false);
  if (readInt(flow::prefs(), keys::IsTrainingModeCompletedd) == 1) {
    writeString(flow::prefs(), keys::KindCompetition, "Friendly");
    // This key ends in a double l; career mode writes warningpanel, a separate key.
    writeInt(flow::prefs(), keys::warningpanell, 1);
    flow::loadSceneLater(*this, flow::kSelectTeams, kSceneDelay);
    interstitial();
  } else {
    flow::show(Warning_Panel, true);
  }
  // Logged whether the mode was open or locked, so the count is of presses, not of matches
  // started.
  logStart("Quick_Match_button");
}

void MainMenu::Career_Mode_Button_Pressed() {
  RunState::is_Training_Mode = false;
  playSharedClick();
  flow::show(OK_Career, true);
  flow::show(OK_Quick, false);
  if (readInt(flow::prefs(), keys::IsTrainingModeCompleted) == 1) {
    writeInt(flow::prefs(), keys::warningpanel, 1);
    flow::loadSceneLater(*this, flow::kCareerMode, kSceneDelay);
    interstitial();
  } else {
    flow::show(Warning_Panel, true);
  }
  logStart("Career_Mode_button");
}

// Training has no lock to check. It loads the same scene as career mode, so is_Training_Mode is
// what tells the two apart, and it is set before the load is scheduled.
void MainMenu::Training_Mode_Button_Pressed() {
  RunState::is_Training_Mode = true;
  playSharedClick();
  flow::loadSceneLater(*this, flow::kCareerMode, kSceneDelay);
  interstitial();
  logStart("Training_button");
}

void MainMenu::ON_Setting_Panel() {
  playSharedClick();
  flow::show(Setting_Panel, true);
}

void MainMenu::OFF_Setting_Panel() {
  flow::show(Setting_Panel, false);
  playSharedClick();
}

void MainMenu::ON_Store_Panel() {
  playSharedClick();
  flow::show(Store_Panel, true);
}

void MainMenu::OFF_Store_Panel() {
  flow::show(Store_Panel, false);
  playSharedClick();
}

void MainMenu::ON_Quit_Panel() {
  playSharedClick();
  flow::show(Quit_Panel, true);
}

void MainMenu::OFF_Quit_Panel() {
  flow::show(Quit_Panel, false);
  playSharedClick();
}

void MainMenu::Quit_Game() {
  playSharedClick();
  Engine::current().quit();
}

void MainMenu::Do_Not_Quit_Game() {
  playSharedClick();
  flow::show(Setting_Panel, false);
}

// Goes on to team selection without testing the training flag, so the warning need not stop the
// player. Unlike the open path of the quick match button, it leaves KindCompetition as it was.
void MainMenu::Close_Warning() { flow::loadSceneLater(*this, flow::kSelectTeams, kSceneDelay); }

// The career counterpart: it loads the career scene, also without testing the flag, and does not
// write warningpanel.
void MainMenu::Close_Warning_Panel() { flow::loadSceneLater(*this, flow::kCareerMode, kSceneDelay); }

// Only hides the warning, so the player stays on the menu and no scene is scheduled.
void MainMenu::Back() { flow::show(Warning_Panel, false); }

// Shared by the link buttons, which differ only in the setting key they pass. The address is
// looked up on each press, and without an opener the press just clicks.
void MainMenu::openSetting(const char* key) {
  playSharedClick();
  const std::string url = Engine::current().resources().setting(key, "");
  if (UrlOpener* u = flow::services().urls.get()) u->openUrl(url);
}

void MainMenu::Rate_Us_Button_Pressed() { openSetting("storeUrl"); }
void MainMenu::Privacy_Button_Pressed() { openSetting("privacyUrl"); }
void MainMenu::More_Games_Button_Pressed() { openSetting("moreGamesUrl"); }

void MainMenu::Share_Button_Pressed() {
  playSharedClick();
  // Sharing belongs to the platform's services; the game only asks for an empty address.
  if (UrlOpener* u = flow::services().urls.get()) u->openUrl("");
}

// The name is taken by value because the routine outlives the call: after the wait, a reference to
// the caller's string could dangle.
Routine MainMenu::LoadScene(std::string name) {
  co_await waitSeconds(kSceneDelay);
  Engine::current().requestScene(name);
}

// The quoted names are the ones other data uses to reach these members, so renaming a string
// breaks whatever refers to it, while a C++ member can be renamed freely if its string stays.
void registerMainMenu() {
  registerType<MainMenu>("MainMenu")
      .field("Setting_Panel", &MainMenu::Setting_Panel)
      .field("Store_Panel", &MainMenu::Store_Panel)
      .field("Quit_Panel", &MainMenu::Quit_Panel)
      .field("Warning_Panel", &MainMenu::Warning_Panel)
      .field("Career_Mode_Button", &MainMenu::Career_Mode_Button)
      .field("Quick_Match_Button", &MainMenu::Quick_Match_Button)
      .field("CoinText", &MainMenu::CoinText)
      .field("OK_Quick", &MainMenu::OK_Quick)
      .field("OK_Career", &MainMenu::OK_Career)
      .field("ischeck", &MainMenu::ischeck)
      .field("Quick_Match_Lock", &MainMenu::Quick_Match_Lock)
      .field("Career_Mode_Lock", &MainMenu::Career_Mode_Lock)
      .op("Quick_Match_Button_Pressed", &MainMenu::Quick_Match_Button_Pressed)
      .op("Career_Mode_Button_Pressed", &MainMenu::Career_Mode_Button_Pressed)
      .op("Training_Mode_Button_Pressed", &MainMenu::Training_Mode_Button_Pressed)
      .op("ON_Setting_Panel", &MainMenu::ON_Setting_Panel)
      .op("OFF_Setting_Panel", &MainMenu::OFF_Setting_Panel)
      .op("ON_Store_Panel", &MainMenu::ON_Store_Panel)
      .op("OFF_Store_Panel", &MainMenu::OFF_Store_Panel)
      .op("ON_Quit_Panel", &MainMenu::ON_Quit_Panel)
      .op("OFF_Quit_Panel", &MainMenu::OFF_Quit_Panel)
      .op("Quit_Game", &MainMenu::Quit_Game)
      .op("Do_Not_Quit_Game", &MainMenu::Do_Not_Quit_Game)
      .op("Close_Warning", &MainMenu::Close_Warning)
      .op("Close_Warning_Panel", &MainMenu::Close_Warning_Panel)
      .op("Back", &MainMenu::Back)
      .op("Multiplayer_Button_Pressed", &MainMenu::Multiplayer_Button_Pressed)
      .op("warning1", &MainMenu::warning1)
      .op("Rate_Us_Button_Pressed", &MainMenu::Rate_Us_Button_Pressed)
      .op("Privacy_Button_Pressed", &MainMenu::Privacy_Button_Pressed)
      .op("More_Games_Button_Pressed", &MainMenu::More_Games_Button_Pressed)
      .op("Share_Button_Pressed", &MainMenu::Share_Button_Pressed)
      .op("LoadScene", &MainMenu::LoadScene);
}

}  // namespace fb
