// Drawing into an RGB565 pixel buffer through a clip rectangle: the
// primitives the display, the menus and the 2-D graphics share.
#pragma once

#include <cstdint>

#include "host/rect.h"

namespace host {

class Surface {
 public:
  Surface(std::uint16_t* pixels, int width, int height, int pitchPixels);

  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  // Later drawing stays inside clip (and the surface).
  void setClip(const Rect& clip) { clip_ = clip.intersect(bounds()); }
  const Rect& clip() const { return clip_; }

  void fill(const Rect& r, std::uint16_t colour);
  void frame(const Rect& r, std::uint16_t colour);  // one pixel inside r
  void plot(int x, int y, std::uint16_t colour);
  void blend(int x, int y, std::uint16_t colour, unsigned coverage);
  void line(int x0, int y0, int x1, int y1, std::uint16_t colour);
  std::uint16_t at(int x, int y) const { return pixels_[y * pitch_ + x]; }
  std::uint16_t* row(int y) { return pixels_ + y * pitch_; }

 private:
  std::uint16_t* pixels_;
  int width_, height_, pitch_;
  Rect clip_;
};

}  // namespace host
