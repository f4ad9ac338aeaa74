// Immediate-mode drawing of textured rectangles with a tint, from components' onGui step
// (after the late steps, while the frame is drawn). Headless runs keep the list so tests can
// check what would be drawn; the window's renderer draws it over the 3D scene.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace fb {

struct GuiRect {
  Vec4 rect;            // x, y, width, height in screen pixels, y down
  std::string texture;  // path under content/, or empty for a plain rectangle
  Color tint;
};

class Gui {
 public:
  void drawTexture(Vec4 rect, const std::string& texture, Color tint = {});
  std::span<const GuiRect> rects() const { return {rects_.data(), count_}; }
  void beginFrame() { count_ = 0; }
  // The screen the game draws to; headless runs use 1280x720.
  Vec2 screen{1280, 720};

 private:
  // Slots are kept across frames and overwritten, so their strings keep their capacity.
  std::vector<GuiRect> rects_;
  size_t count_ = 0;
};

}  // namespace fb
