// An RGB picture with anti-aliased shapes and baked-font text, for making the
// resource pictures. Build-time tool code: floating point is fine here.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "host/baked_font.h"

namespace picgen {

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0 to 255
};

Rgb rgb(std::uint32_t hex);  // 0xRRGGBB
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float k);

struct Point {
  float x, y;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void set(int x, int y, Rgb c);
  void blend(int x, int y, Rgb c, float alpha);

  // Every pixel from a function of its centre.
  void shade(const std::function<Rgb(float x, float y, Rgb old)>& f);
  void fillRect(float x0, float y0, float x1, float y1, Rgb c, float alpha = 1);
  void fillPolygon(const std::vector<Point>& points, Rgb c, float alpha = 1);
  void fillCircle(float cx, float cy, float r, Rgb c, float alpha = 1);
  void fillRoundRect(float x0, float y0, float x1, float y1, float radius, Rgb c);
  void line(Point a, Point b, float width, Rgb c, float alpha = 1);

  // Text from a baked font, `scale` times its size; returns the pen advance.
  float text(const host::BakedFont& font, float x, float baseline, std::string_view s, Rgb c,
             float scale = 1);
  static float textWidth(const host::BakedFont& font, std::string_view s, float scale = 1);

 private:
  // Coverage by 4x4 samples of an inside test over a pixel box.
  void fillShape(float x0, float y0, float x1, float y1,
                 const std::function<bool(float, float)>& inside, Rgb c, float alpha);

  int width_, height_;
  std::vector<Rgb> pixels_;
};

}  // namespace picgen
