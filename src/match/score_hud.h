// The score text of the score bar: home goals, two spaces, away goals. The text is rebuilt only
// when a score changes, so a quiet frame costs no allocation.
#pragma once

#include "platform/component.h"

namespace fb {

class CoreGame;
class UIText;

class ScoreHUD : public Component {
 public:
  Ref<CoreGame> coreGame;

  void onStart() override;
  void onLateFrame() override;

 private:
  bool shown_ = false;
  int shownLocal_ = 0, shownVisiting_ = 0;
  char text_[32] = {};
  // Components never leave their object, so the text found once stays valid.
  UIText* uiText_ = nullptr;
};

void registerScoreHUD();

}  // namespace fb
