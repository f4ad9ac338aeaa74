// The match half of the settings panel: the computer side's difficulty (Easy, Medium, Hard,
// saved as "LevelOfDifficulty") and the match length in real minutes (3, 5 or 10, saved as
// "TimeMatch"). Each press steps to the next choice and saves it; the next match reads both.
#pragma once

#include "platform/component.h"

namespace fb {

class UIText;

class MatchSettings : public Component {
 public:
  Ref<UIText> Difficulty_Text, Match_Length_Text;

  void onEnable() override { showLabels(); }
  void Next_Difficulty();
  void Next_Match_Length();

  // The saved choices, read safely: anything else reads as the defaults Medium and 5.
  static int difficultyIndex();
  static int matchLengthIndex();

 private:
  void showLabels();
};

void registerMatchSettings();

}  // namespace fb
