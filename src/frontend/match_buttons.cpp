/*
 * Click handlers that play the shared click first, then save the competition kind or restore game
 * speed, and last show a panel or start a delayed scene load owned by the button.
 */
#include "frontend/match_buttons.h"

#include "frontend/interactive_sound.h"
#include "frontend/scene_flow.h"
#include "platform/engine.h"
#include "state/saved_keys.h"

namespace fb {

void FriendlyMatch::OnClick() {
  playSharedClick();
  // SelectTeamManager compares this key with "Friendly" to keep its two previews on different
  // teams, so it is saved before the team selection scene loads.
  writeString(flow::prefs(), keys::KindCompetition, "Friendly");
  flow::loadSceneLater(*this, flow::kSelectTeams, kDelay);
}

void HomeButtonHUD::OnClick() {
  playSharedClick();
  // The wait runs in game time, which a paused match has frozen: normal speed comes first.
  Engine::current().time.timeScale = 1;
  flow::loadSceneLater(*this, flow::kMainMenu, kDelay);
}

void RestartHUD::OnClick() {
  playSharedClick();
  Engine::current().time.timeScale = 1;
  // The scene is chosen at the press, not after the wait: a change of the training flag during the
  // delay has no effect.
  flow::loadSceneLater(*this, RunState::is_Training_Mode ? flow::kTraining : flow::kMatch, kDelay);
}

void PlayMatchHUD::OnClick() {
  playSharedClick();
  writeString(flow::prefs(), keys::KindCompetition, "Friendly");
  flow::show(Stadium_Selection_Panel, true);
}

void registerMatchButtons() {
  registerType<FriendlyMatch>("FriendlyMatch").op("OnClick", &FriendlyMatch::OnClick);
  registerType<HomeButtonHUD>("HomeButtonHUD").op("OnClick", &HomeButtonHUD::OnClick);
  registerType<RestartHUD>("RestartHUD").op("OnClick", &RestartHUD::OnClick);
  registerType<PlayMatchHUD>("PlayMatchHUD")
      .field("Stadium_Selection_Panel", &PlayMatchHUD::Stadium_Selection_Panel)
      .op("OnClick", &PlayMatchHUD::OnClick);
}

}  // namespace fb
