#include "platform/gui.h"

namespace fb {

void Gui::drawTexture(Vec4 rect, const std::string& texture, Color tint) {
  // Reuses the previous frame's strings and capacity: no allocation once warmed up.
  if (count_ == rects_.size()) rects_.emplace_back();
  GuiRect& r = rects_[count_++];
  r.rect = rect;
  r.texture = texture;
  r.tint = tint;
}

}  // namespace fb
