// Drawing of the screen layers: the immediate-mode rectangles of Engine::gui and the UI model
// (UIRect layout for the window's size, UIImage, UIText, UIButton, UISlider, the touch stick
// and buttons), in the order given.
#pragma once

#include <string_view>
#include <vector>

#include "platform/gui.h"
#include "platform/handle.h"
#include "platform/render/batch2d.h"
#include "platform/render/font.h"
#include "platform/render/textures.h"
#include "platform/touch_controls.h"
#include "platform/ui.h"

namespace fb {

// The UI components of one object with a UIRect, looked up once per scene.
struct UiItem {
  Ref<GameObject> object;
  Ref<UIRect> rect;
  Ref<UIImage> image;
  Ref<UIText> text;
  Ref<UIButton> button;
  Ref<UISlider> slider;
  Ref<VirtualStick> stick;
  Ref<VirtualButton> virtualButton;
};

class UiPainter {
 public:
  void init(TextureCache& textures, Font& font, Batch2D& batch) {
    textures_ = &textures;
    font_ = &font;
    batch_ = &batch;
  }
  // An item for the object when it has a UIRect.
  static bool collect(GameObject& object, UiItem& out);

  void drawGui(const Gui& gui);
  void drawUi(const std::vector<UiItem>& items, Vec2 screen);
  // Text inside a rectangle: vertically centred, aligned 0 left, 1 centre, 2 right; shrunk to
  // fit the width; a soft shadow, and an outline for large sizes.
  void text(std::string_view s, Vec4 rect, float pixels, Color colour, int alignment);

 private:
  void image(const UiItem& item, Vec4 r, float k, Vec2 screen);
  void stick(const VirtualStick& s, Vec4 r, float opacity);
  void focusRim(Vec4 r, float k);
  void slider(const UISlider& s, Vec4 r, float k);
  void glyphs(std::string_view s, Vec4 rect, float pixels, Color colour, int alignment, Vec2 offset,
              float threshold, float softness);

  TextureCache* textures_ = nullptr;
  Font* font_ = nullptr;
  Batch2D* batch_ = nullptr;
};

}  // namespace fb
