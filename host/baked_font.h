// Fonts baked at build time from a real font with FreeType (tools/fontbake):
// coverage glyphs for U+0020 to U+00FF (hinted one-bit: 0 or 255).
#pragma once

#include <cstdint>

namespace host {

struct BakedGlyph {
  std::int16_t advance;  // pen advance in pixels
  std::int16_t left;     // bitmap left edge from the pen
  std::int16_t top;      // bitmap top edge above the baseline
  std::uint16_t width;
  std::uint16_t height;
  std::uint32_t offset;  // first coverage byte in BakedFont::coverage
};

struct BakedFont {
  const char* name;
  int lineHeight;  // distance between lines
  int ascent;
  int descent;
  std::uint32_t firstChar;
  std::uint32_t charCount;
  const BakedGlyph* glyphs;     // charCount entries
  const std::uint8_t* coverage;  // 0 (empty) to 255 (full), rows top first

  const BakedGlyph* glyph(std::uint32_t ch) const {
    if (ch < firstChar || ch >= firstChar + charCount) return glyph('?');
    return &glyphs[ch - firstChar];
  }
};

const BakedFont& normalFont();  // 12-pixel line
const BakedFont& boldFont();    // bold, 12-pixel line
const BakedFont& pageFont();    // 11-pixel line: the lighting, material and texture pages

}  // namespace host
