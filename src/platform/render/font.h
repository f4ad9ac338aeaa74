// The UI font: a TrueType file baked at start-up into a signed-distance atlas with
// stb_truetype, so one atlas draws crisp text at any size, with outlines and soft shadows.
// Covers printable ASCII and Latin-1; other characters draw as '?'.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/textures.h"

namespace fb {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates (v down the atlas rows)
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen at the baseline, y down, base pixels
  float advance = 0;
  bool present = false;
};

class Font {
 public:
  static constexpr float kBaseSize = 48;  // em size in pixels the atlas was baked at
  static constexpr int kSpread = 6;       // distance range in base pixels on each side of an edge

  // Needs a current GL context; false (one log line) when the file is missing or broken.
  bool load(const std::string& ttfPath);
  void release();
  bool ready() const { return texture_.id != 0; }
  GLuint texture() const { return texture_.id; }

  const Glyph& glyph(uint32_t codepoint) const;
  float ascent() const { return ascent_; }    // base pixels above the baseline
  float descent() const { return descent_; }  // base pixels below (positive)
  float lineHeight() const { return lineHeight_; }
  float capHeight() const { return capHeight_; }  // base pixels of a capital above the baseline
  // Width in base pixels of one line (stops at '\n').
  float lineWidth(std::string_view text) const;

  // Next code point of UTF-8 text (invalid bytes read as Latin-1), advancing i.
  static uint32_t next(std::string_view text, size_t& i);

 private:
  std::array<Glyph, 256> glyphs_{};
  Texture texture_;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0, capHeight_ = 0;
};

}  // namespace fb
