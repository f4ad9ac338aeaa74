/*
 * Draws the 2D interface into a batch, from plain GUI rectangles and from objects carrying UI
 * components. collect gathers an object's components into a UiItem; drawUi then settles one
 * rectangle and one scale per item and passes them to the rim, image, stick, slider and text
 * steps. Those steps run back to front, so their order is part of the look. Labels are first
 * fitted to their rectangle by text, then laid out by glyphs once per layer.
 */
#include "platform/render/ui_draw.h"

#include <algorithm>
#include <string>

namespace fb {

namespace {

// Sprites are flipped on load (v = 0 at the bottom row), so the top edge samples v = 1.
constexpr Vec4 kSpriteUv{0, 1, 1, 0};

const std::string kKnob = "Textures/UI/stick_knob";

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Luminance squeezed into 0.1 to 0.9, with alpha cut to 55%: opaque pure red has l = 0.3 and
// becomes a grey of 0.34.
Color greyed(Color c) {
  float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {l * 0.8f + 0.1f, l * 0.8f + 0.1f, l * 0.8f + 0.1f, c.a * 0.55f};
}

// Scales about the centre: 100 by 40 at the origin with f = 0.95 becomes 95 by 38 at (2.5, 1).
Vec4 shrink(Vec4 r, float f) {
  float dw = r.z * (1 - f), dh = r.w * (1 - f);
  return {r.x + dw * 0.5f, r.y + dh * 0.5f, r.z - dw, r.w - dh};
}

Vec4 grow(Vec4 r, float px) { return {r.x - px, r.y - px, r.z + 2 * px, r.w + 2 * px}; }

}  // namespace

// Without a UIRect it returns false and leaves out untouched. The other components are optional,
// so the drawing code tests each for null.
bool UiPainter::collect(GameObject& o, UiItem& out) {
  UIRect* rect = o.getComponent<UIRect>();
  if (!rect) return false;
  out = {};
  out.object = &o;
  out.rect = rect;
  out.image = o.getComponent<UIImage>();
  out.text = o.getComponent<UIText>();
  out.button = o.getComponent<UIButton>();
  out.slider = o.getComponent<UISlider>();
  out.stick = o.getComponent<VirtualStick>();
  out.virtualButton = o.getComponent<VirtualButton>();
  return true;
}

void UiPainter::drawGui(const Gui& gui) {
  for (const GuiRect& g : gui.rects()) {
    if (g.texture.empty()) {
      batch_->rect(g.rect, g.tint, g.tint, 0);
    } else {
      batch_->image(g.rect, textures_->get(g.texture).id, kSpriteUv, g.tint, 0);
    }
  }
}

void UiPainter::drawUi(const std::vector<UiItem>& items, Vec2 screen) {
  // The tighter axis sets the scale: 2400 by 1080 gives min(1.875, 1.5) = 1.5.
  const float k = std::min(screen.x / 1280.0f, screen.y / 720.0f);
  for (const UiItem& item : items) {
    GameObject* o = item.object.get();
    UIRect* rect = item.rect.get();
    if (!o || !rect || !o->activeInHierarchy() || !rect->enabled()) continue;
    const VirtualStick* stickItem = item.stick.get();
    Vec4 r = stickItem && stickItem->enabled() ? stickItem->drawRect(screen) : rect->screenRect(screen);
    const UIButton* button = item.button.get();
    const VirtualButton* vb = item.virtualButton.get();
    const UISlider* sliderItem = item.slider.get();
    bool down = (button && button->pressed && button->interactable) || (vb && vb->held());
    // Shrinking before anything is drawn makes the rim, image and label move together.
    if (down) r = shrink(r, 0.95f);
    // The rim is made of filled rectangles, so it must go in before the image that covers its
    // middle.
    if ((button && button->focused && button->interactable) || (sliderItem && sliderItem->focused)) focusRim(r, k);
    if (item.image && item.image->enabled()) image(item, r, k, screen);
    if (stickItem && stickItem->enabled()) stick(*stickItem, r, item.image ? item.image->color.a : 1.0f);
    if (const UISlider* s = item.slider.get(); s && s->enabled()) slider(*s, r, k);
    if (const UIText* t = item.text.get(); t && t->enabled() && !t->text.empty()) {
      Color c = t->color;
      if (button && !button->interactable) c = greyed(c);
      text(t->text, r, t->fontSize * k, c, t->alignment);
    }
  }
}

// The caller has checked that item.image is set; it is dereferenced here without a test.
void UiPainter::image(const UiItem& item, Vec4 r, float k, Vec2 screen) {
  const UIImage& img = *item.image.get();
  const UIButton* button = item.button.get();
  const VirtualButton* vb = item.virtualButton.get();
  Color c = img.color;
  if (button && !button->interactable) c = greyed(c);
  if ((button && button->pressed && button->interactable) || (vb && vb->held())) c = scaled(c, 0.72f);
  if (c.a <= 0) return;
  if (!img.sprite.empty()) {
    batch_->image(r, textures_->get(img.sprite).id, kSpriteUv, c, 0);
    return;
  }
  // A plain panel: rounded unless it fills the screen (overlays), buttons with a light rim
  // and a gentle top-lit gradient.
  bool covers = r.x <= 0.5f && r.y <= 0.5f && r.x + r.z >= screen.x - 0.5f && r.y + r.w >= screen.y - 0.5f;
  // The second limit keeps thin panels from turning into pills: at k = 1 a panel 20 high gets 7,
  // one 60 high gets 14.
  float radius = covers ? 0 : std::min(14.0f * k, std::min(r.z, r.w) * 0.35f);
  if (button) {
    // The radius grows by the same 2 * k as the rectangle, which keeps the rim equally wide round
    // the corners; its alpha follows the button's, so both fade together.
    batch_->rect(grow(r, 2 * k), withAlpha(Color{1, 1, 1, 1}, 0.35f * c.a), withAlpha(Color{1, 1, 1, 1}, 0.12f * c.a),
                 radius + 2 * k);
    batch_->rect(r, scaled(c, 1.18f), scaled(c, 0.82f), radius);
  } else {
    batch_->rect(r, c, scaled(c, 0.9f), radius);
  }
}

void UiPainter::focusRim(Vec4 r, float k) {
  // A warm glow outside the button's own light rim, readable on the blue buttons and the pitch.
  float radius = std::min(18.0f * k, std::min(r.z, r.w) * 0.4f);
  // The dark rectangle covers the inner half of the warm one, leaving a ring from 3.5 * k to 7 * k
  // outside r.
  batch_->rect(grow(r, 7 * k), Color{1, 0.85f, 0.2f, 0.95f}, Color{1, 0.7f, 0.1f, 0.95f}, radius + 7 * k);
  batch_->rect(grow(r, 3.5f * k), Color{0.05f, 0.08f, 0.2f, 0.9f}, Color{0.05f, 0.08f, 0.2f, 0.9f}, radius + 3.5f * k);
}

void UiPainter::stick(const VirtualStick& s, Vec4 r, float opacity) {
  float size = std::min(r.z, r.w);
  float knob = size * 0.22f;
  // For a size of 200 the knob's radius is 44 and its travel 69.2, so at a deflection of 1 it
  // overhangs the base by 13.2.
  float travel = size * 0.5f - knob * 0.7f;
  Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  // Screen y grows downward while the stick's y grows upward, hence the minus.
  Vec2 at = centre + Vec2(s.knob().x, -s.knob().y) * travel;
  Vec4 kr(at.x - knob, at.y - knob, knob * 2, knob * 2);
  // The knob is a little stronger than the base, so a faint stick still shows where the thumb is.
  Color tint{1, 1, 1, std::min(1.0f, opacity * (s.held() ? 1.7f : 1.35f))};
  if (const Texture* t = textures_->find(kKnob)) {
    batch_->image(kr, t->id, kSpriteUv, tint, 0);
  } else {
    batch_->rect(kr, tint, scaled(tint, 0.8f), knob);
  }
}

void UiPainter::slider(const UISlider& s, Vec4 r, float k) {
  float span = s.maxValue - s.minValue;
  // Equal limits would divide by zero, so they show an empty track. With limits 0 and 10, a value
  // of 2.5 fills a quarter.
  float f = span != 0 ? std::clamp((s.value() - s.minValue) / span, 0.0f, 1.0f) : 0.0f;
  float alpha = s.interactable ? 1.0f : 0.5f;
  float h = std::max(6.0f * k, r.w * 0.28f);
  Vec4 track(r.x, r.y + (r.w - h) * 0.5f, r.z, h);
  batch_->rect(track, Color{0, 0, 0, 0.5f * alpha}, Color{0, 0, 0, 0.35f * alpha}, h * 0.5f);
  Vec4 fill(track.x, track.y, track.z * f, track.w);
  batch_->rect(fill, Color{0.35f, 0.75f, 1, alpha}, Color{0.15f, 0.5f, 0.9f, alpha}, h * 0.5f);
  float knob = std::max(r.w * 0.45f, 8 * k);
  // The knob's centre runs the whole track, so at either end half of it sticks out past r.
  Vec2 at(track.x + track.z * f, r.y + r.w * 0.5f);
  batch_->rect(Vec4(at.x - knob, at.y - knob, 2 * knob, 2 * knob), Color{1, 1, 1, alpha},
               Color{0.8f, 0.84f, 0.9f, alpha}, knob);
}

void UiPainter::text(std::string_view s, Vec4 rect, float pixels, Color colour, int alignment) {
  if (!font_->ready() || pixels <= 0.5f || colour.a <= 0) return;
  // Shrink to the widest line.
  float scale = pixels / Font::kBaseSize;
  float widest = 0;
  // Each pass measures one row; at the last row end is s.size(), and start = end + 1 then ends the
  // loop.
  for (size_t start = 0; start <= s.size();) {
    size_t end = s.find('\n', start);
    if (end == std::string_view::npos) end = s.size();
    widest = std::max(widest, font_->lineWidth(s.substr(start, end - start)) * scale);
    start = end + 1;
  }
  // A little air at the ends, so a long label does not touch its button's edges.
  float room = rect.z - 2 * std::min(rect.z * 0.06f, pixels * 0.3f);
  if (widest > room && widest > 0) pixels *= room / widest;
  Vec2 shadowOffset(pixels * 0.05f, pixels * 0.06f);
  // Shadow, then a dark layer for large text, then the colour on top. The offset comes from the
  // fitted size, so the shadow shrinks with the letters.
  glyphs(s, rect, pixels, Color{0, 0, 0, 0.45f * colour.a}, alignment, shadowOffset, 0.40f, 0.10f);
  if (pixels >= 40) glyphs(s, rect, pixels, Color{0.02f, 0.04f, 0.1f, 0.9f * colour.a}, alignment, Vec2(0), 0.36f, 0);
  glyphs(s, rect, pixels, colour, alignment, Vec2(0), 0.5f, 0);
}

void UiPainter::glyphs(std::string_view s, Vec4 rect, float pixels, Color colour, int alignment, Vec2 offset,
                       float threshold, float softness) {
  const float f = pixels / Font::kBaseSize;
  // One row more than there are newlines, matching the split below, so start stays within s for
  // every substr.
  int lines = 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n'));
  float lineHeight = font_->lineHeight() * f;
  // Centre the capitals of the block in the rectangle.
  float blockTop = rect.y + rect.w * 0.5f - (lineHeight * static_cast<float>(lines - 1) + font_->capHeight() * f) * 0.5f;
  // With two lines, a line height of 30 and capitals of 20, a rectangle 100 high has its block
  // from 25 to 75 and baselines at 45 and 75.
  float baseline = blockTop + font_->capHeight() * f;
  size_t start = 0;
  for (int line = 0; line < lines; ++line) {
    size_t end = s.find('\n', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view row = s.substr(start, end - start);
    float width = font_->lineWidth(row) * f;
    // 0 is left, 2 is right and any other value centres. Each row is placed by its own width.
    float x = alignment == 0 ? rect.x : alignment == 2 ? rect.x + rect.z - width : rect.x + (rect.z - width) * 0.5f;
    x += offset.x;
    float y = baseline + offset.y;
    for (size_t i = 0; i < row.size();) {
      // Font::next moves i on past the character it reads; the loop has no step of its own.
      const Glyph& g = font_->glyph(Font::next(row, i));
      // A glyph without width draws nothing but still advances x, which is how blanks leave their
      // gap.
      if (g.x1 > g.x0)
        batch_->glyph(Vec4(x + g.x0 * f, y + g.y0 * f, (g.x1 - g.x0) * f, (g.y1 - g.y0) * f), font_->texture(),
                      Vec4(g.u0, g.v0, g.u1, g.v1), colour, threshold, softness);
      x += g.advance * f;
    }
    baseline += lineHeight;
    start = end + 1;
  }
}

}  // namespace fb
