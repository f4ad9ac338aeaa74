/*
 * Steps an image through a sprite list on accumulated frame time, at most one sprite a frame.
 */
#include "frontend/sprite_cycle.h"

#include "platform/engine.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace fb {

void SpriteCycle::onFrame() {
  UIImage* image = gameObject().getComponent<UIImage>();
  if (!image || sprites.empty() || interval <= 0) return;
  elapsed_ += Engine::current().time.deltaTime;
  if (elapsed_ < interval) return;
  // Drops every whole interval and keeps the remainder: 0.25 s at 0.08 s leaves 0.01 s, yet one
  // sprite is stepped.
  elapsed_ -= interval * static_cast<float>(static_cast<int>(elapsed_ / interval));
  shown_ = (shown_ + 1) % sprites.size();
  image->sprite = sprites[shown_];
}

void registerSpriteCycle() {
  registerType<SpriteCycle>("SpriteCycle").field("sprites", &SpriteCycle::sprites).field("interval", &SpriteCycle::interval);
}

}  // namespace fb
