/*
 * Bakes the glyphs of a TrueType file into one atlas texture and keeps their metrics beside it.
 * load does all the font work; afterwards glyph and lineWidth only read the table it filled, in
 * base pixels that callers must scale to their text size. lineWidth steps through text with next,
 * so code placing glyphs has to decode the same way for widths to agree.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace fb {

uint32_t Font::next(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // How many continuation bytes the lead byte promises; -1 marks one that cannot start a sequence.
  // i must be below s.size().
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra <= 0) {
    ++i;
    return c;
  }
  // The mask strips the length bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = c & (0x3Fu >> extra);
  for (int k = 1; k <= extra; ++k) {
    size_t at = i + static_cast<size_t>(k);
    if (at >= s.size() || (byte(at) & 0xC0) != 0x80) {
      ++i;
      return c;  // not a sequence after all: the byte as Latin-1
    }
    cp = (cp << 6) | (byte(at) & 0x3Fu);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

bool Font::load(const std::string& ttfPath) {
  std::optional<std::string> data = readFile(ttfPath);
  stbtt_fontinfo info;
  // info keeps pointing into data, which therefore has to live until the baking ends.
  const auto* bytes = data ? reinterpret_cast<const unsigned char*>(data->data()) : nullptr;
  if (!bytes || !stbtt_InitFont(&info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
    logLine("render: font %s missing or unreadable; texts are not drawn", ttfPath.c_str());
    return false;
  }
  // Sizes are em sizes, as UI layouts give them.
  float scale = stbtt_ScaleForMappingEmToPixels(&info, kBaseSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale;
  // The font gives depths below the baseline as negative, hence the sign change here and the
  // subtraction in the line height.
  descent_ = static_cast<float>(-desc) * scale;
  lineHeight_ = static_cast<float>(asc - desc + gap) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  capHeight_ = stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) ? static_cast<float>(y1) * scale : ascent_ * 0.75f;

  // Shelf packing into a 1024-wide atlas; rows grow downwards.
  constexpr int kWidth = 1024, kHeight = 512;
  std::vector<unsigned char> atlas(static_cast<size_t>(kWidth) * kHeight, 0);
  int penX = 1, penY = 1, rowHeight = 0;
  // The outline is stored as 128 and each pixel is worth 128 / 6, about 21.3, so the value reaches
  // 0 six pixels outside it.
  const float distScale = 128.0f / static_cast<float>(kSpread);
  for (uint32_t cp = 32; cp < 256; ++cp) {
    // Control codes stay absent from the table, so glyph answers '?' for them.
    if (cp >= 127 && cp < 160) continue;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
    Glyph& g = glyphs_[cp];
    g.advance = static_cast<float>(advance) * scale;
    g.present = true;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&info, scale, static_cast<int>(cp), kSpread, 128, distScale, &w, &h, &xoff, &yoff);
    if (!sdf) continue;  // a space: advance only
    // One empty texel stays between neighbours, so filtering does not mix them.
    if (penX + w + 1 > kWidth) {
      penX = 1;
      penY += rowHeight + 1;
      rowHeight = 0;
    }
    if (penY + h + 1 > kHeight) {
      stbtt_FreeSDF(sdf, nullptr);
      break;
    }
    for (int y = 0; y < h; ++y)
      std::copy_n(sdf + y * w, w, atlas.begin() + (penY + y) * kWidth + penX);
    stbtt_FreeSDF(sdf, nullptr);
    g.u0 = static_cast<float>(penX) / kWidth;
    g.v0 = static_cast<float>(penY) / kHeight;
    g.u1 = static_cast<float>(penX + w) / kWidth;
    g.v1 = static_cast<float>(penY + h) / kHeight;
    g.x0 = static_cast<float>(xoff);
    g.y0 = static_cast<float>(yoff);
    g.x1 = static_cast<float>(xoff + w);
    g.y1 = static_cast<float>(yoff + h);
    penX += w + 1;
    rowHeight = std::max(rowHeight, h);
  }
  texture_ = TextureCache::upload(atlas.data(), kWidth, kHeight, 1, false);
  return true;
}

void Font::release() {
  if (texture_.id) glDeleteTextures(1, &texture_.id);
  texture_ = {};
}

const Glyph& Font::glyph(uint32_t cp) const {
  if (cp < glyphs_.size() && glyphs_[cp].present) return glyphs_[cp];
  return glyphs_['?'];
}

float Font::lineWidth(std::string_view text) const {
  float w = 0;
  // next moves i by at least one byte, so the loop also ends on malformed text.
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = next(text, i);
    if (cp == '\n') break;
    w += glyph(cp).advance;
  }
  return w;
}

}  // namespace fb
