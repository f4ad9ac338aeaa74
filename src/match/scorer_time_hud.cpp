#include "match/scorer_time_hud.h"

#include <cstdio>

#include "match/core_game.h"
#include "platform/engine.h"
#include "state/saved_keys.h"

namespace fb {

void ScorerTimeHUD::onStart() {
  coreGame = scene().findObjectOfType<CoreGame>();
  PrefStore& prefs = Engine::current().prefs();
  // No screen writes the key; a hand-edited value below 1 would stop or reverse the clock.
  timeMatchOptions = hasKey(prefs, keys::TimeMatch) ? readInt(prefs, keys::TimeMatch) : 5;
  if (timeMatchOptions < 1) timeMatchOptions = 5;
}

void ScorerTimeHUD::onPhysicsStep() {
  CoreGame* core = coreGame.get();
  if (core && core->state == InGameState::PLAYING)
    timeMatch += Engine::current().time.deltaTime * 90.0f / static_cast<float>(timeMatchOptions);
  int t = static_cast<int>(timeMatch * 100.0f);
  minutes = t / 6000;
  seconds = (t % 6000) / 100;
  if (UIText* text = findComponent<UIText>(gameObject())) {
    if (minutes != shownMinutes_ || seconds != shownSeconds_) {
      std::snprintf(text_, sizeof text_, "%02d:%02d", minutes, seconds);
      shownMinutes_ = minutes;
      shownSeconds_ = seconds;
    }
    if (text->text != text_) text->text = text_;
  }
}

void registerScorerTimeHUD() {
  registerType<ScorerTimeHUD>("ScorerTimeHUD")
      .field("timeMatch", &ScorerTimeHUD::timeMatch)
      .field("minutes", &ScorerTimeHUD::minutes)
      .field("seconds", &ScorerTimeHUD::seconds)
      .field("coreGame", &ScorerTimeHUD::coreGame)
      .field("timeMatchOptions", &ScorerTimeHUD::timeMatchOptions);
}

}  // namespace fb
