// An RGB picture in memory for the front ends: screens pasted in, key and
// screen labels written with the host's baked fonts, saved as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/baked_font.h"

namespace frontends {

class Picture {
 public:
  Picture(int width, int height, std::uint32_t rgb = 0x000000);

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t pixel(int x, int y) const;  // 0xRRGGBB; 0 outside
  const std::uint32_t* pixels() const { return pixels_.data(); }

  void fill(int x, int y, int w, int h, std::uint32_t rgb);
  void frame(int x, int y, int w, int h, std::uint32_t rgb);
  // An RGB565 screen, each pixel drawn as a scale x scale square.
  void pasteRgb565(const std::uint16_t* screen, int screenW, int screenH, int x, int y,
                   int scale = 1);
  // A filled triangle, for keypad arrows.
  void triangle(int x0, int y0, int x1, int y1, int x2, int y2, std::uint32_t rgb);

  // Latin-1 text with its top-left at (x, y); returns the pen's x after it.
  int text(const host::BakedFont& font, int x, int y, std::string_view text,
           std::uint32_t rgb);
  static int textWidth(const host::BakedFont& font, std::string_view text);

  bool writePng(const std::string& path, std::string* error = nullptr) const;

 private:
  void blend(int x, int y, std::uint32_t rgb, int coverage);

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

std::uint32_t rgb565ToRgb(std::uint16_t c);

}  // namespace frontends
