/*
 * Draws into a pixel buffer owned by the caller. fill cuts its rectangle to clip_, while plot and
 * blend test their single point; frame and line build on these and need no clipping of their own.
 */
#include "host/surface.h"

#include <cstdlib>

#include "host/colour.h"

namespace host {

// bounds() reads width_ and height_, so both must stay declared before clip_ in the class.
Surface::Surface(std::uint16_t* pixels, int width, int height, int pitchPixels)
    : pixels_(pixels), width_(width), height_(height), pitch_(pitchPixels), clip_(bounds()) {}

void Surface::fill(const Rect& r, std::uint16_t colour) {
  const Rect c = r.intersect(clip_);
  if (c.empty()) return;
  for (int y = c.y; y < c.bottom(); ++y) {
    std::uint16_t* p = row(y) + c.x;
    for (int i = 0; i < c.w; ++i) p[i] = colour;
  }
}

void Surface::frame(const Rect& r, std::uint16_t colour) {
  if (r.empty()) return;
  fill({r.x, r.y, r.w, 1}, colour);
  fill({r.x, r.bottom() - 1, r.w, 1}, colour);
  fill({r.x, r.y, 1, r.h}, colour);
  fill({r.right() - 1, r.y, 1, r.h}, colour);
}

void Surface::plot(int x, int y, std::uint16_t colour) {
  if (clip_.contains(x, y)) row(y)[x] = colour;
}

void Surface::blend(int x, int y, std::uint16_t colour, unsigned coverage) {
  if (!clip_.contains(x, y)) return;
  std::uint16_t& p = row(y)[x];
  p = blend565(p, colour, coverage);
}

// Bresenham, both end points included.
void Surface::line(int x0, int y0, int x1, int y1, std::uint16_t colour) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // dy is kept negative so that one error term steers both axes. From (0,0) to (3,1) the points
    // are (0,0), (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace host
