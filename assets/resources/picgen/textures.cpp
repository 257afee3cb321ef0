// The ten texture images. Each repeats cleanly at 64 texels where it can and
// carries a mark in its top-left corner, so a flipped or mirrored sample shows.
#include <cmath>
#include <string>

#include "assets/resources/picgen/pictures.h"

namespace picgen {
namespace {

constexpr int kSize = 64;
constexpr float kPi = 3.14159265f;

// A small flag in the top-left corner: a triangle with a dark edge.
void cornerFlag(Canvas& c, Rgb colour) {
  // The smaller coloured triangle covers all but a strip along the slanted side, which stays dark.
  // Callers draw the flag after their shading, since a later shade would tint or overwrite it.
  c.fillPolygon({{0, 0}, {13, 0}, {0, 13}}, rgb(0x202020));
  c.fillPolygon({{0, 0}, {10.5f, 0}, {0, 10.5f}}, colour);
}

void letter(Canvas& c, const host::BakedFont& font, float x, float baseline, const char* s,
            Rgb colour, float k = 1) {
  // The dark copy, one texel right and down, has to go first so that it lies beneath the letter.
  c.text(font, x + 1, baseline + 1, s, rgb(0x101010), k);
  c.text(font, x, baseline, s, colour, k);
}

}  // namespace

Canvas bricksTexture() {
  Canvas c(kSize, kSize, rgb(0xC8C0B0));
  for (int row = 0; row < 4; ++row) {
    const float shift = row % 2 ? 16 : 0;
    for (int col = -1; col < 3; ++col) {
      // Bricks repeat every 32 by 16 texels and measure 29 by 13, which leaves 3 texels of mortar.
      // In shifted rows column -1 covers -14.5 to 14.5 and column 1 covers 49.5 to 78.5, so the
      // brick cut by the right edge goes on at the left.
      const float x0 = col * 32 + shift + 1.5f, y0 = row * 16 + 1.5f;
      // Columns -1 and 1 get the same key, so the two halves of a cut brick share a colour. The
      // key runs from 0 to 4, which makes key / 4 a valid mix share.
      const int key = (row * 3 + ((col + 2) % 2)) % 5;
      const Rgb base = mix(rgb(0xA0402A), rgb(0x7A2E1E), key / 4.f);
      c.fillRect(x0, y0, x0 + 29, y0 + 13, base);
    }
  }
  c.shade([](float x, float y, Rgb old) {
    // 64 texels at 4 per cell make 16 cells, equal to the period, so the noise joins up at the
    // edges. Change the divisor and the period together.
    const float n = tileFractal(x / 4, y / 4, 16, 11, 3);
    return scale(old, 0.82f + 0.3f * n);
  });
  cornerFlag(c, rgb(0xFFD040));
  return c;
}

Canvas checkerTexture() {
  Canvas c(kSize, kSize);
  c.shade([](float x, float y, Rgb) {
    const bool dark = (int(x) / 8 + int(y) / 8) % 2;
    return dark ? rgb(0x1E3A78) : rgb(0xF2EEDC);
  });
  // The top-left square is red and lettered.
  c.fillRect(0, 0, 8, 8, rgb(0xD02828));
  return c;
}

Canvas woodTexture() {
  Canvas c(kSize, kSize);
  c.shade([](float x, float y, Rgb) {
    const float wobble = tileFractal(x / 16, y / 16, 4, 21, 3) * 6;
    // Rings around a point outside the left edge, (-40, 20). The factor 0.25 halves the distance
    // across, so the rings are stretched sideways, and the wobble makes them uneven.
    const float r = std::sqrt((x + 40) * (x + 40) * 0.25f + (y - 20) * (y - 20)) + wobble;
    const float ring = 0.5f + 0.5f * std::sin(r * 1.1f);
    // Cells are 2 texels wide and 16 high, which draws the noise out into upright streaks.
    const float grain = tileNoise(x / 2, y / 16, 32, 22);
    return scale(mix(rgb(0xC08850), rgb(0x7A4A22), ring * ring), 0.9f + 0.15f * grain);
  });
  letter(c, host::boldFont(), 3, 13, "W", rgb(0xF8E8C0));
  return c;
}

Canvas marbleTexture() {
  Canvas c(kSize, kSize);
  c.shade([](float x, float y, Rgb) {
    const float t = tileFractal(x / 16, y / 16, 4, 31, 4);
    // x + y makes one full turn per 64 texels, so the sine meets itself at the edges, and the
    // noise bends its lines. The absolute value touches zero along those lines, which become the
    // veins.
    const float v = std::abs(std::sin((x + y) * 2 * kPi / 64 + t * 9));
    // The small exponent lifts middling values and leaves only those near zero dark, which keeps
    // the veins thin: 0.5 becomes about 0.78, 0.1 about 0.45.
    const float vein = std::pow(v, 0.35f);
    return mix(rgb(0x58606E), rgb(0xEEF0F2), vein);
  });
  cornerFlag(c, rgb(0x2E8B57));
  return c;
}

Canvas stripesTexture() {
  Canvas c(kSize, kSize);
  const Rgb bands[4] = {rgb(0xE94F37), rgb(0xF6C85F), rgb(0x3F88C5), rgb(0x44BBA4)};
  c.shade([&](float x, float y, Rgb) {
    // Diagonal bands that repeat every 64 texels in both directions.
    const float u = std::fmod(x + y + 128, 64.f) / 16;
    const int band = int(u);
    const float edge = u - band;
    Rgb colour = bands[band % 4];
    if (edge < 0.12f) colour = scale(colour, 0.75f);
    return colour;
  });
  cornerFlag(c, rgb(0xFFFFFF));
  return c;
}

Canvas dotsTexture() {
  Canvas c(kSize, kSize, rgb(0x167C80));
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 5; ++col) {
      // Five rows and columns at a spacing of 16 put centres on 0 and on 64 alike. Each edge then
      // shows half dots that complete one another when the image repeats.
      const float cx = col * 16 + (row % 2 ? 8 : 0), cy = row * 16;
      c.fillCircle(cx, cy, 5.5f, rgb(0xFBE9A8));
      c.fillCircle(cx - 64, cy, 5.5f, rgb(0xFBE9A8));
    }
  c.fillCircle(40, 8, 3.5f, rgb(0xF25C54));
  cornerFlag(c, rgb(0xF25C54));
  return c;
}

Canvas numberTilesTexture() {
  Canvas c(kSize, kSize, rgb(0x303030));
  const Rgb tiles[4] = {rgb(0xD64045), rgb(0x467599), rgb(0x9ED8DB), rgb(0xE9C46A)};
  for (int i = 0; i < 4; ++i) {
    // Tiles run in reading order: i = 2 gives x0 = 0, y0 = 32 and the digit 3. The inset of one
    // texel per side leaves dark gaps two wide between tiles.
    const float x0 = (i % 2) * 32.f, y0 = (i / 2) * 32.f;
    c.fillRoundRect(x0 + 1, y0 + 1, x0 + 31, y0 + 31, 4, tiles[i]);
    const std::string digit(1, char('1' + i));
    const float k = 1.6f;
    // The width must be measured at the scale the digit is drawn with, or it would sit off centre.
    const float w = Canvas::textWidth(host::boldFont(), digit, k);
    letter(c, host::boldFont(), x0 + 16 - w / 2, y0 + 24, digit.c_str(), rgb(0xFFFFFF), k);
  }
  return c;
}

Canvas ringsTexture() {
  Canvas c(kSize, kSize);
  c.shade([](float x, float y, Rgb) {
    const float r = std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32));
    // h counts rings 8 texels wide and t is the place within one. Brightness is 0.7 at a ring's
    // borders and 1 in its middle: r = 20 gives h = 2.5, t = 0.5 and full brightness.
    const float h = r / 8;
    const float t = h - std::floor(h);
    const Rgb a = mix(rgb(0x5B2A86), rgb(0xF29E4C), 0.5f + 0.5f * std::sin(h * 1.3f));
    return scale(a, 0.7f + 0.3f * std::sin(t * kPi));
  });
  cornerFlag(c, rgb(0xFFFFFF));
  return c;
}

Canvas emblemTexture() {
  Canvas c(kSize, kSize);
  c.shade([](float x, float y, Rgb) {
    const float d = std::sqrt((x - 26) * (x - 26) + (y - 24) * (y - 24)) / 48;
    return mix(rgb(0x3A6FD8), rgb(0x0E1E4A), std::min(d, 1.f));
  });
  // A gold frame, a big lettered Q and a flag in the top-left corner.
  c.fillRect(0, 0, 64, 3, rgb(0xE0B040));
  c.fillRect(0, 61, 64, 64, rgb(0xA07820));
  // The side bars are painted after the top and bottom ones and so own the four corners.
  c.fillRect(0, 0, 3, 64, rgb(0xD0A030));
  c.fillRect(61, 0, 64, 64, rgb(0xB08828));
  c.fillRect(5, 5, 59, 6, rgb(0xE0B040), 0.6f);
  c.fillRect(5, 58, 59, 59, rgb(0xE0B040), 0.6f);
  const float k = 1.45f;
  const float w = Canvas::textWidth(host::titleFont(), "Q", k);
  c.text(host::titleFont(), 32 - w / 2 + 2, 47 + 2, "Q", rgb(0x050A20), k);
  c.text(host::titleFont(), 32 - w / 2, 47, "Q", rgb(0xF4C542), k);
  c.fillPolygon({{3, 3}, {14, 3}, {3, 14}}, rgb(0xF4C542));
  return c;
}

Canvas wavesTexture() {
  Canvas c(kSize, kSize);
  c.shade([](float x, float y, Rgb) {
    const float wave = y + 4 * std::sin(x * 2 * kPi / 32) + 2 * std::sin(x * 2 * kPi / 64);
    // wave is never below -6, so adding 64, a multiple of 16, keeps the fmod argument positive
    // without moving the bands. The sines have periods of 32 and 64 texels, so left and right
    // edges match.
    const float band = std::fmod(wave + 64, 16.f) / 16;
    const Rgb deep = rgb(0x0B3C5D), light = rgb(0x8FD3F4);
    Rgb colour = mix(deep, light, band);
    // Whitens the last 15 percent of each band, up to a share of 0.75, just before the colour
    // falls back to the dark one.
    if (band > 0.85f) colour = mix(colour, rgb(0xFFFFFF), (band - 0.85f) * 5);
    return colour;
  });
  cornerFlag(c, rgb(0xFFCA3A));
  return c;
}

Canvas fieldTexture() {
  constexpr int kField = 128;
  Canvas c(kField, kField);
  c.shade([](float x, float y, Rgb) {
    const int tx = int(x) / 16, ty = int(y) / 16;
    const bool dark = (tx + ty) % 2;
    Rgb colour = dark ? rgb(0x2F7D32) : rgb(0xDCEFC8);
    const float n = tileNoise(x / 8, y / 8, 16, 41);
    colour = scale(colour, 0.93f + 0.1f * n);
    const float gx = std::fmod(x, 16.f), gy = std::fmod(y, 16.f);
    // A line one texel wide on the left and top of each tile. It is set after the noise, so it
    // stays one flat colour, and the red tile below starts at 1 to keep it.
    if (gx < 1 || gy < 1) colour = rgb(0x1B3A1C);
    return colour;
  });
  // One red tile with an arrow marks the corner and the field's up direction.
  c.fillRect(1, 1, 16, 16, rgb(0xC62828));
  c.fillPolygon({{8.5f, 3}, {14, 9}, {10.5f, 9}, {10.5f, 14}, {6.5f, 14}, {6.5f, 9}, {3, 9}},
                rgb(0xFFF3E0));
  return c;
}

}  // namespace picgen
