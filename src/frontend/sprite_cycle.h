// The opponent scroller's spin: the image on the same object shows each sprite of the list in
// turn, one every `interval` seconds of game time, for as long as the object is shown.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace fb {

class SpriteCycle : public Component {
 public:
  std::vector<std::string> sprites;
  float interval = 0.08f;
  void onFrame() override;

 private:
  float elapsed_ = 0;
  size_t shown_ = 0;
};

void registerSpriteCycle();

}  // namespace fb
