// Renders sample lines in each baked font to a PNG, for looking at the fonts.
//   quandrix_fontsample OUT.png
#include <cstdio>
#include <string>

#include "host/baked_font.h"
#include "tools/fontbake/fontbake_command_line.h"
#include "tools/respack/png_image.h"

namespace {

// Lines are not wrapped: drawLine clips whatever runs past this width.
constexpr int kWidth = 360;

// Here y is the top of the line, not the baseline; the pen starts 4 pixels in and moves by each
// glyph's advance.
void drawLine(respack::PngImage& png, const host::BakedFont& font, int y, const std::string& s) {
  int pen = 4;
  const int baseline = y + font.ascent;
  // Read as unsigned, so that \xC9 is looked up as 201 and not as a negative number where char is
  // signed.
  for (unsigned char ch : s) {
    const host::BakedGlyph* g = font.glyph(ch);
    for (int row = 0; row < g->height; ++row)
      for (int col = 0; col < g->width; ++col) {
        // The top offset counts upwards from the baseline: a glyph with top 7 starts seven rows
        // above it.
        const int x = pen + g->left + col, py = baseline - g->top + row;
        if (x < 0 || x >= png.width || py < 0 || py >= png.height) continue;
        const int a = font.coverage[g->offset + row * g->width + col];
        std::uint8_t* p = &png.pixels[(std::size_t(py) * png.width + x) * 3];
        // Coverage scales the existing value towards black: on white, 0 leaves 255, 128 gives 127
        // and 255 gives 0.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] * (255 - a) / 255);
      }
    pen += g->advance;
  }
  // A faint band marks each line's height.
  for (int x = 0; x < 3; ++x)
    for (int row = y; row < y + font.lineHeight && row < png.height; ++row)
      png.pixels[(std::size_t(row) * png.width + x) * 3] = (row - y) % 2 ? 255 : 120;
}

}  // namespace

int main(int argc, char** argv) {
  cli::Parsed parsed;
  if (auto status = cli::parseTool(fontbake::kFontsampleTool, argc, argv, &parsed)) return *status;
  const std::string target(parsed.words[0]);
  const host::BakedFont* fonts[] = {&host::normalFont(), &host::boldFont(), &host::pageFont()};
  const std::string lines[] = {"Quandrix - Main Menu  I3D_SetLight(light)",
                               "The quick brown fox jumps over 0123456789",
                               "Textures & Blending  \xC9t\xE9 \xE0 \xFC\xDF \xA9 \xB1 {}[]#"};
  int height = 4;
  // Must add up to what the drawing loop below uses: three lines a font and a 4-pixel gap, so a
  // line height of 16 takes 52 rows.
  for (const auto* f : fonts) height += 3 * f->lineHeight + 4;
  respack::PngImage png;
  png.width = kWidth;
  png.height = height;
  // Starts out white, as drawLine darkens pixels by multiplying them.
  png.pixels.assign(std::size_t(kWidth) * height * 3, 255);
  int y = 4;
  for (const auto* f : fonts) {
    for (const auto& line : lines) {
      drawLine(png, *f, y, line);
      y += f->lineHeight;
    }
    y += 4;
  }
  std::string error;
  if (!respack::writePng(target, png, &error)) {
    std::fprintf(stderr, "fontsample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
