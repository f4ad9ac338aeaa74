#include "match/scorer_time_hud.h"

#include <cstdio>
#include <cstring>

#include "match/core_game.h"
#include "platform/engine.h"
#include "state/saved_keys.h"

namespace fb {

namespace {

// "%02d" of a value in 0..99, written by hand: the clock changes nearly every physics step.
char* twoDigits(char* out, int v) {
  out[0] = static_cast<char>('0' + v / 10);
  out[1] = static_cast<char>('0' + v % 10);
  return out + 2;
}

}  // namespace

std::size_t ScorerTimeHUD::formatClock(char (&out)[16], int minutes, int seconds) {
  if (minutes < 0 || minutes > 99 || seconds < 0 || seconds > 99) {
    std::snprintf(out, sizeof out, "%02d:%02d", minutes, seconds);
    return std::strlen(out);
  }
  char* p = twoDigits(out, minutes);
  *p++ = ':';
  p = twoDigits(p, seconds);
  *p = '\0';
  return kClockLength;
}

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
  if (!uiText_) uiText_ = findComponent<UIText>(gameObject());
  if (UIText* text = uiText_) {
    if (minutes != shownMinutes_ || seconds != shownSeconds_) {
      textLength_ = formatClock(text_, minutes, seconds);
      shownMinutes_ = minutes;
      shownSeconds_ = seconds;
    }
    // Written every step, as someone else may have changed the text since; a text of the same
    // length is overwritten in place, which is the assignment's result without its call.
    std::string& shown = text->text;
    if (shown.size() == textLength_) {
      // The usual length as a constant, so the copy is a few moves instead of a call.
      if (textLength_ == kClockLength) {
        std::memcpy(shown.data(), text_, kClockLength);
      } else {
        std::memcpy(shown.data(), text_, textLength_);
      }
    } else {
      shown.assign(text_, textLength_);
    }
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
