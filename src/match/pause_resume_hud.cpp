/*
 * Keeps the paused flag, the global time scale and the button image in step on each click.
 */
#include "match/pause_resume_hud.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace fb {

void PauseResumeHUD::onStart() { sprite = gameObject().getComponent<UIImage>(); }

void PauseResumeHUD::OnClick() {
  Time& time = Engine::current().time;
  bPaused = !bPaused;
  // Resuming sets the scale to 1, whatever it was before the pause.
  time.timeScale = bPaused ? 0.0f : 1.0f;
  // Without an image the pause still takes effect.
  if (UIImage* image = sprite.get()) image->sprite = bPaused ? continueSprite : pauseSprite;
}

void registerPauseResumeHUD() {
  registerType<PauseResumeHUD>("PauseResumeHUD")
      .field("pauseSprite", &PauseResumeHUD::pauseSprite)
      .field("continueSprite", &PauseResumeHUD::continueSprite)
      .field("bPaused", &PauseResumeHUD::bPaused)
      .field("sprite", &PauseResumeHUD::sprite)
      .op("OnClick", &PauseResumeHUD::OnClick);
}

}  // namespace fb
