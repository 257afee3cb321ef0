// The reference rasteriser: the plain scalar edge walk and span loops that
// every faster path must match pixel for pixel (tests render through both).
#include "reference_rasterizer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "blending.h"
#include "fragment_colour.h"
#include "fixed_math.h"
#include "perspective_segment.h"
#include "raster_planes.h"
#include "texture_sampler.h"

namespace engine {
namespace {

using namespace raster;

// Converts an interpolated channel with kFrac fraction bits to a whole byte. The shift rounds
// towards minus infinity, so a value just below zero becomes -1 and is clamped to 0, while 255
// plus any fraction stays 255.
inline std::uint32_t clampByte(std::int64_t v) {
  v >>= kFrac;
  return v < 0 ? 0u : (v > 255 ? 255u : static_cast<std::uint32_t>(v));
}

// Draws pixels [px, pxEnd) of one row. The caller has already clipped the range, and dst and depth
// point at the start of the row, so px indexes them directly. The template flags settle each mode
// at compile time, leaving the depth test and the segment refill as the loop's own run-time
// branches.
template <Shading kShade, Texturing kTex, bool kBlend, bool kPersp, bool kMask>
void drawSpan(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth, std::int64_t px,
              std::int64_t pxEnd, std::int64_t row) {
  const Setup& s = c.setup;
  // Planes are evaluated at the pixel centre, in sub-pixel units relative to vertex 0. Starting
  // from the plane at the clipped px, rather than from the edge, means the scissor does not shift
  // colours or texture coordinates.
  const std::int64_t dx = px * kSubPixel + kSubPixel / 2 - s.x0;
  const std::int64_t dy = row * kSubPixel + kSubPixel / 2 - s.y0;
  const std::int64_t step = kSubPixel;
  std::int64_t w = c.w.at(dx, dy);
  const std::int64_t wStep = c.w.gx * step;
  std::int64_t r = 0, g = 0, b = 0, a = 0, rS = 0, gS = 0, bS = 0, aS = 0;
  std::uint32_t fr = c.tri->flat[0], fg = c.tri->flat[1], fb = c.tri->flat[2], fa = c.tri->flat[3];
  if constexpr (kShade == Shading::kSmooth) {
    r = c.r.at(dx, dy); rS = c.r.gx * step;
    g = c.g.at(dx, dy); gS = c.g.gx * step;
    b = c.b.at(dx, dy); bS = c.b.gx * step;
    // Alpha is interpolated only for blending. In a smooth span without blending, a stays 0 and
    // that 0 is what fragmentColour receives.
    if constexpr (kBlend) { a = c.a.at(dx, dy); aS = c.a.gx * step; }
  }
  constexpr bool kTextured = kTex != Texturing::kNone;
  std::int64_t u = 0, v = 0, uS = 0, vS = 0;
  std::int32_t segLeft = 0;
  if constexpr (kTextured && !kPersp) {
    u = c.u.at(dx, dy); uS = c.u.gx * step;
    v = c.v.at(dx, dy); vS = c.v.gx * step;
  }
  // Optional because the walk is built only for perspective texturing. It is given the span's full
  // pixel count, taken before the loop moves px.
  std::optional<PerspectiveSpanWalk<kFrac, false>> walk;
  if constexpr (kTextured && kPersp) {
    walk.emplace(PerspectivePlanes{c.uz.at(dx, dy), c.vz.at(dx, dy), c.wn.at(dx, dy), c.uz.gx * step,
                                   c.vz.gx * step, c.wn.gx * step, c.u0, c.v0},
                 pxEnd - px);
  }
  std::int64_t tu = 0, tv = 0, tuS = 0, tvS = 0;
  const TextureSampler samplerStorage(kTextured ? c.tri->texture : nullptr);
  const TextureSampler* sampler = &samplerStorage;

  for (; px < pxEnd; ++px) {
    if constexpr (kTextured && kPersp) {
      // segLeft starts at 0, so the first pixel fetches the first segment; later ones are fetched
      // as each runs out. Within a segment the coordinates step linearly.
      if (segLeft == 0) {
        const PerspectiveSegment seg = walk->next();
        tu = seg.u; tv = seg.v; tuS = seg.uStep; tvS = seg.vStep;
        segLeft = static_cast<std::int32_t>(seg.length);
      }
    }
    const std::uint32_t z = static_cast<std::uint32_t>(w >> kDepthShift);
    const std::size_t i = static_cast<std::size_t>(px);
    // Larger z wins, and the comparison is strict: at equal depth the pixel drawn earlier stays.
    // Blended pixels write depth too.
    if (z > depth[i]) {
      std::uint32_t cr, cg, cb, ca;
      if constexpr (kShade == Shading::kSmooth) {
        cr = clampByte(r); cg = clampByte(g); cb = clampByte(b); ca = clampByte(a);
      } else {
        cr = fr; cg = fg; cb = fb; ca = fa;
      }
      std::int32_t su = 0, sv = 0;
      if constexpr (kTextured) {
        // The segment's tu and tv are used as they come, while the linear u and v still carry
        // kFrac fraction bits that must be shifted off.
        su = static_cast<std::int32_t>(kPersp ? tu : u >> kFrac);
        sv = static_cast<std::int32_t>(kPersp ? tv : v >> kFrac);
      }
      dst[i] = fragmentColour<kTex, kBlend, kMask>(*sampler, su, sv, cr, cg, cb, ca, dst[i]);
      depth[i] = z;
    }
    // Stepping stays outside the depth test: hidden pixels must advance every attribute and the
    // segment count as well, or the visible pixels after them would take the wrong values.
    w += wStep;
    if constexpr (kShade == Shading::kSmooth) { r += rS; g += gS; b += bS; a += aS; }
    if constexpr (kTextured && !kPersp) { u += uS; v += vS; }
    if constexpr (kTextured && kPersp) { tu += tuS; tv += tvS; --segLeft; }
  }
}

using SpanFn = void (*)(const SpanContext&, std::uint16_t*, std::uint32_t*, std::int64_t,
                        std::int64_t, std::int64_t);

// The pick functions turn run-time flags into template arguments one at a time, ending in a
// pointer to one drawSpan instance, so the choice is made once per triangle.
template <Shading S, Texturing T, bool M>
SpanFn pickBlend(bool blend, bool persp) {
  if (blend) return persp ? drawSpan<S, T, true, true, M> : drawSpan<S, T, true, false, M>;
  return persp ? drawSpan<S, T, false, true, M> : drawSpan<S, T, false, false, M>;
}

template <Shading S, Texturing T>
SpanFn pickMask(bool mask, bool blend, bool persp) {
  return mask ? pickBlend<S, T, true>(blend, persp) : pickBlend<S, T, false>(blend, persp);
}

template <Shading S>
SpanFn pickTexture(Texturing t, bool mask, bool blend, bool persp) {
  switch (t) {
    case Texturing::kModulate: return pickMask<S, Texturing::kModulate>(mask, blend, persp);
    case Texturing::kModulateFast: return pickMask<S, Texturing::kModulateFast>(mask, blend, persp);
    case Texturing::kReplace: return pickMask<S, Texturing::kReplace>(mask, blend, persp);
    // Without a texture, perspective and mask have no effect, so both are fixed to false and fewer
    // variants are instantiated.
    default: return pickBlend<S, Texturing::kNone, false>(blend, false);
  }
}

}  // namespace

void rasterizeTriangleReference(const FrameTriangle& tri, const RenderTarget& target) {
  if (target.x0 >= target.x1 || target.y0 >= target.y1) return;
  SpanContext c;
  c.tri = &tri;
  const ScreenVertex& p0 = tri.v[0];
  const ScreenVertex& p1 = tri.v[1];
  const ScreenVertex& p2 = tri.v[2];
  Setup& s = c.setup;
  s.x0 = p0.x; s.y0 = p0.y;
  s.dx1 = std::int64_t{p1.x} - p0.x; s.dy1 = std::int64_t{p1.y} - p0.y;
  s.dx2 = std::int64_t{p2.x} - p0.x; s.dy2 = std::int64_t{p2.y} - p0.y;
  // Twice the signed area. With offsets (16, 0) and (0, 16) from vertex 0 it is 16 * 16 - 0 * 0 =
  // 256. Rejecting zero here also protects the division for the reciprocal below.
  const std::int64_t area2 = s.dx1 * s.dy2 - s.dx2 * s.dy1;
  if (area2 <= 0) return;  // the frame stores triangles turned to positive area

  // Sort by y (then x) so each edge is walked top to bottom the same way from
  // both triangles that share it.
  const ScreenVertex* t = &p0;
  const ScreenVertex* m = &p1;
  const ScreenVertex* bt = &p2;
  auto above = [](const ScreenVertex* a, const ScreenVertex* b) {
    return a->y < b->y || (a->y == b->y && a->x < b->x);
  };
  // Three compare-and-swap steps sort three vertices. For y values 3, 2, 1 the order becomes 2, 3,
  // 1, then 2, 1, 3, then 1, 2, 3.
  if (above(m, t)) std::swap(m, t);
  if (above(bt, m)) std::swap(bt, m);
  if (above(m, t)) std::swap(m, t);
  // Rows whose centre lies in [top, bottom).
  auto firstRow = [](std::int64_t y) { return ceilDiv(y - kSubPixel / 2, kSubPixel); };
  // A vertex at y = kSubPixel / 2 lies exactly on the centre of row 0 and gives row 0: as the top
  // it includes that row, as the bottom it excludes it. A flat top gives rowTop == rowMid, so the
  // upper half is empty.
  std::int64_t rowTop = firstRow(t->y), rowMid = firstRow(m->y), rowBot = firstRow(bt->y);
  // Is the middle vertex left of the long edge?
  const std::int64_t side = (std::int64_t{bt->x} - t->x) * (std::int64_t{m->y} - t->y) -
                            (std::int64_t{m->x} - t->x) * (std::int64_t{bt->y} - t->y);
  // Example: top (0, 0), bottom (0, 10) and middle (-5, 5) give 0 * 5 - (-5) * 10 = 50, so the
  // middle is on the left. Zero cannot occur, as the area is known to be positive.
  const bool midLeft = side > 0;

  // Nothing to do for a triangle that covers no pixel centre of the scissor:
  // many of a dense model's triangles; skip them before any set-up.
  {
    // This tests the bounding box only, so a thin sliver may pass and still draw nothing. The
    // half-open rectangle passed to markDrawn is therefore an outer bound of the pixels written.
    const std::int64_t minX = std::min({std::int64_t{p0.x}, std::int64_t{p1.x}, std::int64_t{p2.x}});
    const std::int64_t maxX = std::max({std::int64_t{p0.x}, std::int64_t{p1.x}, std::int64_t{p2.x}});
    std::int64_t c0 = ceilDiv(minX - kSubPixel / 2, kSubPixel), c1 = ceilDiv(maxX - kSubPixel / 2, kSubPixel);
    if (c0 < target.x0) c0 = target.x0;
    if (c1 > target.x1) c1 = target.x1;
    const std::int64_t r0 = rowTop < target.y0 ? target.y0 : rowTop;
    const std::int64_t r1 = rowBot > target.y1 ? target.y1 : rowBot;
    if (c0 >= c1 || r0 >= r1) return;
    target.depth->markDrawn(static_cast<std::int32_t>(c0), static_cast<std::int32_t>(r0),
                            static_cast<std::int32_t>(c1), static_cast<std::int32_t>(r1));
  }
  // Scaled by 2^62 and truncated: an area2 of 256 gives 2^54.
  s.reciprocal = (std::int64_t{1} << 62) / area2;  // only for triangles that draw
  // A triangle whose texture is missing or has no image is still drawn, using its vertex or flat
  // colours alone.
  const bool textured = tri.texturing != Texturing::kNone && tri.texture != nullptr &&
                        tri.texture->hasImage();
  const Texturing texturing = textured ? tri.texturing : Texturing::kNone;
  // kModulateFast always takes the linear coordinates, even when the triangle asks for
  // perspective.
  const bool persp = textured && tri.perspective && texturing != Texturing::kModulateFast;
  if (!makeAttributePlanes(c, tri, textured, persp)) return;
  const bool mask = textured && TextureSampler(tri.texture).repeatsByMask();
  const SpanFn span = tri.shading == Shading::kSmooth
                          ? pickTexture<Shading::kSmooth>(texturing, mask, tri.blend, persp)
                          : pickTexture<Shading::kFlat>(texturing, mask, tri.blend, persp);

  // The long edge runs top to bottom and is walked once for both halves.
  const std::int64_t firstRowAll = rowTop < target.y0 ? target.y0 : rowTop;
  const std::int64_t lastRowAll = rowBot > target.y1 ? target.y1 : rowBot;
  if (firstRowAll >= lastRowAll) return;
  EdgeWalk longEdge;
  // Starts at the first visible row, which is also where the first half that draws begins. With y0
  // = 10, rowTop = 2, rowMid = 6 and rowBot = 20, the upper half returns without stepping and the
  // lower half starts at row 10.
  longEdge.start(t->x, t->y, bt->x, bt->y, firstRowAll);
  auto runRows = [&](const ScreenVertex* a, const ScreenVertex* b, std::int64_t r0, std::int64_t r1) {
    const std::int64_t start = r0 < target.y0 ? target.y0 : r0;
    const std::int64_t end = r1 > target.y1 ? target.y1 : r1;
    if (start >= end) return;
    EdgeWalk shortEdge;
    shortEdge.start(a->x, a->y, b->x, b->y, start);
    // These must be references: stepping left or right then advances longEdge itself, which
    // carries its position from the upper half into the lower.
    EdgeWalk& left = midLeft ? shortEdge : longEdge;
    EdgeWalk& right = midLeft ? longEdge : shortEdge;
    for (std::int64_t row = start; row < end; ++row) {
      const std::int64_t lx = left.pixel(), rx = right.pixel();
      const std::int64_t xs = lx < target.x0 ? target.x0 : lx;
      const std::int64_t xe = rx > target.x1 ? target.x1 : rx;
      if (xs < xe) {
        // pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
        auto* dst = reinterpret_cast<std::uint16_t*>(target.pixels + row * target.pitch);
        span(c, dst, target.depth->row(static_cast<std::int32_t>(row)), xs, xe, row);
      }
      // Both edges step on every row, including rows where the scissor leaves no pixels, to stay
      // in line with row.
      left.next();
      right.next();
    }
  };
  // The upper half must run first, since the lower one continues the long edge from where it
  // stopped. rowMid belongs to the lower half only, so no row is drawn twice.
  runRows(t, m, rowTop, rowMid);
  runRows(m, bt, rowMid, rowBot);
}

}  // namespace engine
