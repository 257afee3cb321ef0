// The baked fonts: line heights the layout relies on and usable glyphs.
#include <gtest/gtest.h>

#include <string_view>

#include "host/baked_font.h"

namespace {

struct FontCase {
  const char* name;
  const host::BakedFont& (*font)();
  int minLine, maxLine;
};

class BakedFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(BakedFonts, MetricsAndGlyphsAreUsable) {
  const host::BakedFont& f = GetParam().font();
  EXPECT_GE(f.lineHeight, GetParam().minLine);
  EXPECT_LE(f.lineHeight, GetParam().maxLine);
  EXPECT_EQ(f.ascent + f.descent, f.lineHeight);
  EXPECT_EQ(f.firstChar, 0x20u);
  EXPECT_EQ(f.charCount, 0xE0u);
  for (std::uint32_t ch = 0x20; ch <= 0x7E; ++ch) {
    const host::BakedGlyph* g = f.glyph(ch);
    EXPECT_GT(g->advance, 0) << "U+" << std::hex << ch;
    if (ch == ' ') continue;
    // Printable ASCII has ink, and it stays within the line around the baseline.
    int ink = 0;
    for (std::uint32_t i = 0; i < std::uint32_t(g->width) * g->height; ++i)
      ink += f.coverage[g->offset + i];
    EXPECT_GT(ink, 0) << "U+" << std::hex << ch;
    EXPECT_LE(g->top, f.ascent + 1) << "U+" << std::hex << ch;
    EXPECT_LE(g->height - g->top, f.descent + 1) << "U+" << std::hex << ch;
  }
  // Outside the baked range falls back to '?'.
  EXPECT_EQ(f.glyph(0x263A), f.glyph('?'));
  EXPECT_EQ(f.glyph(0x1F), f.glyph('?'));
  // Latin-1 letters are there too.
  EXPECT_GT(f.glyph(0xE9)->width, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, BakedFonts,
                         ::testing::Values(FontCase{"normal", host::normalFont, 12, 12},
                                           FontCase{"bold", host::boldFont, 12, 12},
                                           FontCase{"page", host::pageFont, 11, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

int width(const host::BakedFont& f, std::string_view s) {
  int w = 0;
  for (unsigned char ch : s) w += f.glyph(ch)->advance;
  return w;
}

TEST(BakedFonts, AreProportionalAndDistinct) {
  const host::BakedFont& normal = host::normalFont();
  EXPECT_GT(normal.glyph('W')->advance, normal.glyph('i')->advance);
  EXPECT_GT(width(host::boldFont(), "Quandrix"), width(normal, "Quandrix"));
  // The page font is the normal face on a tighter line, so five panel lines
  // fit where the normal font fits four.
  EXPECT_LE(width(host::pageFont(), "Quandrix"), width(normal, "Quandrix"));
  EXPECT_LT(host::pageFont().lineHeight, normal.lineHeight);
  // The lighting page's widest lines fit its panel (the 176-pixel screen less
  // a 5-pixel margin) in the page font, so they never wrap.
  for (const char* line : {"COLOR_DIFFUSED_COLOR_SPECULAR", "light.dirSpec=(-16384,-16384,-16384)",
                           "light.colorSpec=(255,255,255,255)"})
    EXPECT_LE(width(host::pageFont(), line), 171) << line;
  // The texture page draws this one at the full screen width, from x 3: it
  // must end inside the panel's frame.
  EXPECT_LE(width(host::pageFont(), "tex.type=DIFFUSED, tex.sample=NEAREST"), 171);
}

}  // namespace
