// The loading screens' percentage: one step every 0.1 s of game time from 1% to 100%, then it
// stays. It shows the wait, not real loading progress. An optional bar fills along with it.
#pragma once

#include "platform/component.h"

namespace fb {

class UIRect;
class UIText;

class loadingnew : public Component {
 public:
  static constexpr float kStep = 0.1f;
  Ref<UIText> text;
  Ref<UIRect> bar;  // its right edge moves from its left anchor across its parent
  float elapsedTime = 0;
  int count = 0;

  void onFrame() override;

 private:
  char label_[16] = {};  // room for any int and the per cent sign
};

void registerloadingnew();

}  // namespace fb
