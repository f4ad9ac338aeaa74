/*
 * Copies the match score into a text component in the late step, comparing it with the last score
 * written.
 */
#include "match/score_hud.h"

#include <cstdio>

#include "match/core_game.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace fb {

void ScoreHUD::onStart() { coreGame = scene().findObjectOfType<CoreGame>(); }

void ScoreHUD::onLateFrame() {
  CoreGame* core = coreGame.get();
  // Without shown_, an opening 0 to 0 would equal the initial values and never be written.
  if (!core || (shown_ && core->score_local == shownLocal_ && core->score_visiting == shownVisiting_)) return;
  if (!uiText_) uiText_ = findComponent<UIText>(gameObject());
  UIText* text = uiText_;
  // Leaving before shown_ is set makes the next frame try again.
  if (!text) return;
  shown_ = true;
  shownLocal_ = core->score_local;
  shownVisiting_ = core->score_visiting;
  std::snprintf(text_, sizeof text_, "%d  %d", shownLocal_, shownVisiting_);
  text->text = text_;
}

void registerScoreHUD() { registerType<ScoreHUD>("ScoreHUD").field("coreGame", &ScoreHUD::coreGame); }

}  // namespace fb
