// Integer rectangles for clipping, free of the 16-bit limits of AEERect.
#pragma once

#include <algorithm>

#include "applet/platform/aee_types.h"

namespace host {

// Edges are half-open: a pixel on right() or bottom() is outside, so rectangles that merely touch
// share nothing.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;

  static Rect from(const AEERect& r) { return {r.x, r.y, r.dx, r.dy}; }
  AEERect toAee() const {
    return {static_cast<int16>(x), static_cast<int16>(y), static_cast<int16>(w),
            static_cast<int16>(h)};
  }
  bool empty() const { return w <= 0 || h <= 0; }
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
  // Spans 0..10 and 6..16 give l = 6, r = 10 and a width of 4. Without overlap the size is set to
  // 0, never negative.
  Rect intersect(const Rect& o) const {
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
};

}  // namespace host
