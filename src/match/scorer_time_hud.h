// The match clock: 90 clock minutes in "TimeMatch" real minutes (5 when the key is absent or
// below 1), counted in physics steps of play only, shown as mm:ss.
#pragma once

#include <cstddef>

#include "platform/component.h"
#include "platform/ui.h"

namespace fb {

class CoreGame;

class ScorerTimeHUD : public Component {
 public:
  float timeMatch = 0;
  int minutes = 0;
  int seconds = 0;
  Ref<CoreGame> coreGame;
  int timeMatchOptions = 5;

  void onStart() override;
  void onPhysicsStep() override;
  // "mm:ss" as printf's "%02d:%02d" writes it, negative or three-digit values included; returns
  // the length written.
  static std::size_t formatClock(char (&out)[16], int minutes, int seconds);
  static constexpr std::size_t kClockLength = 5;  // "mm:ss"

 private:
  char text_[16] = {};
  std::size_t textLength_ = 0;
  int shownMinutes_ = -1, shownSeconds_ = -1;  // what text_ reads: it is rewritten on a change only
  // Components never leave their object, so the text found once stays valid.
  UIText* uiText_ = nullptr;
};

void registerScorerTimeHUD();

}  // namespace fb
