// The interpolation planes and the edge walk that both rasteriser paths set
// up per triangle. One definition, so the two paths cannot drift apart in how
// a triangle's rows, edges and attributes are computed.
#pragma once

#include <cstdint>

#include "frame_types.h"

namespace engine::raster {

constexpr int kFrac = 16;            // extra fraction bits of the interpolants
constexpr int kDepthShift = 19;      // w with kFrac bits -> 32-bit depth

// A value that varies linearly across the screen: a + gx*(x - x0) + gy*(y - y0)
// with x, y in 1/16 pixel, kept with kFrac extra fraction bits.
struct Plane {
  std::int64_t base;  // at vertex 0, with kFrac bits
  std::int64_t gx;    // per 1/16 pixel, with kFrac bits
  std::int64_t gy;
  std::int64_t at(std::int64_t dx, std::int64_t dy) const { return base + gx * dx + gy * dy; }
};

struct Setup {
  std::int64_t x0, y0;     // vertex 0, 1/16 pixel
  std::int64_t dx1, dy1, dx2, dy2;
  std::int64_t reciprocal; // 2^62 / area2
  Plane make(std::int64_t a0, std::int64_t a1, std::int64_t a2) const {
    // Attributes stay below 2^40 and guard-band positions below 2^21, so the
    // numerators fit 64 bits; only the product with the reciprocal needs 128.
    const std::int64_t d1 = a1 - a0, d2 = a2 - a0;
    const std::int64_t nx = d1 * dy2 - d2 * dy1;
    const std::int64_t ny = d2 * dx1 - d1 * dx2;
    Plane p;
    p.base = a0 * (std::int64_t{1} << kFrac);
    p.gx = static_cast<std::int64_t>((__int128{nx} * reciprocal) >> (62 - kFrac));
    p.gy = static_cast<std::int64_t>((__int128{ny} * reciprocal) >> (62 - kFrac));
    return p;
  }
};

// One edge walked down the rows: the first pixel whose centre is at or right
// of the edge. The edge's x at each row centre is stepped in 32.32 fixed point
// from its top end; both triangles that share an edge walk it from the same
// ends in the same way, so they agree on every row's boundary pixel.
struct EdgeWalk {
  // Guard-band positions stay below 2^21 in magnitude, so |x| and the slope
  // times the rows walked stay below 2^60: 64 bits hold them exactly.
  std::int64_t x;     // (edge x - 1/2 pixel) in 1/16 pixel, 32 fraction bits
  std::int64_t step;  // per row
  std::int64_t pixel() const { return pixelOf(x); }
  // ceil(x / 16): the first centre at or right of an edge at x (as `x`).
  static std::int64_t pixelOf(std::int64_t x) {
    return (x + ((std::int64_t{kSubPixel} << 32) - 1)) >> (32 + kSubPixelBits);
  }
  void start(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, std::int64_t row) {
    const std::int64_t dy = yb - ya;
    const std::int64_t slope = ((xb - xa) * (std::int64_t{1} << 32)) / dy;
    const std::int64_t yc = row * kSubPixel + kSubPixel / 2;
    x = (xa - kSubPixel / 2) * (std::int64_t{1} << 32) + (yc - ya) * slope;
    step = slope * kSubPixel;
  }
  void next() { x += step; }
};

struct SpanContext {
  const FrameTriangle* tri;
  Setup setup;
  Plane w, r, g, b, a, u, v;
  // Perspective: u, v relative to vertex 0, multiplied by a normalised w.
  Plane wn, uz, vz;
  std::int32_t u0, v0;
};

// The planes a triangle's kind interpolates (c.setup and its reciprocal
// ready): depth always, colours when smooth (alpha only when blending),
// texture coordinates affine or, with perspective, u and v relative to
// vertex 0 times a normalised w. False for a perspective-textured triangle
// with no corner of positive w: it has nothing to draw.
inline bool makeAttributePlanes(SpanContext& c, const FrameTriangle& tri, bool textured, bool persp) {
  const Setup& s = c.setup;
  const ScreenVertex& p0 = tri.v[0];
  const ScreenVertex& p1 = tri.v[1];
  const ScreenVertex& p2 = tri.v[2];
  c.w = s.make(p0.w, p1.w, p2.w);
  if (tri.shading == Shading::kSmooth) {
    c.r = s.make(p0.r, p1.r, p2.r);
    c.g = s.make(p0.g, p1.g, p2.g);
    c.b = s.make(p0.b, p1.b, p2.b);
    if (tri.blend) c.a = s.make(p0.a, p1.a, p2.a);  // alpha only matters when blending
  }
  if (textured && !persp) {
    c.u = s.make(p0.u, p1.u, p2.u);
    c.v = s.make(p0.v, p1.v, p2.v);
  }
  if (textured && persp) {
    std::int64_t wmax = p0.w;
    if (p1.w > wmax) wmax = p1.w;
    if (p2.w > wmax) wmax = p2.w;
    if (wmax <= 0) return false;
    const ScreenVertex* pv[3] = {&p0, &p1, &p2};
    std::int64_t wn[3], uz[3], vz[3];
    constexpr std::int64_t kSpan = std::int64_t{1} << 27;  // +-2048 texels across a triangle
    for (int k = 0; k < 3; ++k) {
      wn[k] = (pv[k]->w * (std::int64_t{1} << 28)) / wmax;  // w < 2^35
      std::int64_t du = std::int64_t{pv[k]->u} - p0.u, dv = std::int64_t{pv[k]->v} - p0.v;
      du = du > kSpan ? kSpan : (du < -kSpan ? -kSpan : du);
      dv = dv > kSpan ? kSpan : (dv < -kSpan ? -kSpan : dv);
      uz[k] = (du * wn[k]) >> 16;
      vz[k] = (dv * wn[k]) >> 16;
    }
    c.wn = s.make(wn[0], wn[1], wn[2]);
    c.uz = s.make(uz[0], uz[1], uz[2]);
    c.vz = s.make(vz[0], vz[1], vz[2]);
    c.u0 = p0.u;
    c.v0 = p0.v;
  }
  return true;
}

}  // namespace engine::raster
