// A one-button pause toggle: freezes or restores game time and swaps the button's picture.
#pragma once

#include <string>

#include "platform/component.h"

namespace fb {

class UIImage;

class PauseResumeHUD : public Component {
 public:
  std::string pauseSprite;
  std::string continueSprite;
  bool bPaused = false;
  Ref<UIImage> sprite;

  void onStart() override;
  void OnClick();
};

void registerPauseResumeHUD();

}  // namespace fb
