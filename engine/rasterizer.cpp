#include "rasterizer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "blending.h"
#include "fragment_colour.h"
#include "fixed_math.h"
#include "perspective_segment.h"
#include "raster_planes.h"
#include "reference_rasterizer.h"
#include "span_kernels.h"
#include "texture_sampler.h"
#include "triangle_rows.h"

namespace engine {
namespace {

using namespace raster;

// A colour interpolant stepped in 32 bits, as a byte.
inline std::uint32_t clampByte32(std::uint32_t v) {
  const std::int32_t x = static_cast<std::int32_t>(v) >> kFrac;
  return x < 0 ? 0u : (x > 255 ? 255u : static_cast<std::uint32_t>(x));
}

#if defined(QUANDRIX_SIMD_SPANS)
// Affine textured spans shorter than this stay scalar: timed on the cube at
// 176 x 208 (32 and 64 tried), the SIMD run's call and set-up cost more
// than they save on shorter spans.
constexpr std::int64_t kAffineRunMin = 64;
#endif

// A span's interpolants at its current pixel and their steps per pixel.
struct SpanState {
  std::int64_t w, wStep;
  // Colours step in 32 bits (see drawSmoothSpan).
  std::uint32_t r, g, b, a, rS, gS, bS, aS;
  std::int64_t u, v, uS, vS;                 // affine texture coordinates
  std::int64_t wn, uz, vz, wnS, uzS, vzS;    // perspective planes
};

// The pixels px..pxEnd-1 of a span. kClamp: some colour may leave 0..255
// somewhere on the span, so each pixel is range-tested; without it the
// caller has found every colour in range at both ends, hence everywhere.
template <Shading kShade, Texturing kTex, bool kBlend, bool kPersp, bool kMask, bool kClamp>
[[gnu::always_inline]] inline void drawSpanPixels(const SpanContext& c, SpanState& st, std::uint16_t* dst,
                                                  std::uint32_t* depth, std::int64_t px, std::int64_t pxEnd) {
  constexpr bool kTextured = kTex != Texturing::kNone;
  const std::uint32_t fr = c.tri->flat[0], fg = c.tri->flat[1], fb = c.tri->flat[2], fa = c.tri->flat[3];
  const TextureSampler sampler(kTextured ? c.tri->texture : nullptr);
  std::int64_t w = st.w;
  const std::int64_t wStep = st.wStep;
  // Locals, so the steps stay in registers; alpha only when blending.
  std::uint32_t r = st.r, g = st.g, b = st.b, a = kBlend ? st.a : 0;
  const std::uint32_t rS = st.rS, gS = st.gS, bS = st.bS, aS = kBlend ? st.aS : 0;
  std::int64_t u = st.u, v = st.v;
  const std::int64_t uS = st.uS, vS = st.vS;
#if defined(QUANDRIX_SIMD_SPANS)
  // A perspective kernel draws a run whole or not at all, so it is asked
  // once (the rest only gets shorter). Flat perspective spans come here only
  // when their triangle's batch kernel left them (coordinates out of its
  // range), so it is not asked again.
  bool askKernel = !(kShade == Shading::kFlat && kPersp);
#endif
  std::optional<PerspectiveSpanWalk<kFrac, false>> walk;
  while (px < pxEnd) {
#if defined(QUANDRIX_SIMD_SPANS)
    if (kMask && (kTex == Texturing::kModulate || kTex == Texturing::kReplace) &&
        (kPersp || pxEnd - px >= kAffineRunMin) && askKernel) {
      if constexpr (kPersp) askKernel = false;
      // Whole SIMD steps (in perspective, whole segments of them); the
      // scalar loop below draws what is left, then this tries again.
      static_assert(kFrac == kPerspectiveFrac);
      const TextureSampler::RepeatImage img = sampler.repeatImage();
      // Only the fields this span's kernel reads (zeroing the whole record
      // cost a short span more than its fields).
      TexturedRun run;
      run.dst = dst + px; run.depth = depth + px;
      run.count = static_cast<std::int32_t>(pxEnd - px);
      run.w = w; run.wStep = wStep;
      if constexpr (kShade == Shading::kSmooth) {
        run.r = r; run.g = g; run.b = b; run.a = a; run.rS = rS; run.gS = gS; run.bS = bS; run.aS = aS;
        run.coloursInRange = !kClamp;  // the span's ends were tested
      } else {
        run.r = fr << kFrac; run.g = fg << kFrac; run.b = fb << kFrac; run.a = fa << kFrac;
        run.rS = run.gS = run.bS = run.aS = 0;
        run.coloursInRange = false;
      }
      if constexpr (kPersp) {
        run.uz = st.uz; run.vz = st.vz; run.wn = st.wn; run.uzS = st.uzS; run.vzS = st.vzS; run.wnS = st.wnS;
        run.u0 = c.u0; run.v0 = c.v0;
        run.spansInRange = false;
      } else {  // u >> kFrac split into its 32-bit value and the fraction below
        run.u = static_cast<std::uint32_t>(u >> kFrac); run.uf = static_cast<std::uint32_t>(u & 0xFFFF);
        run.v = static_cast<std::uint32_t>(v >> kFrac); run.vf = static_cast<std::uint32_t>(v & 0xFFFF);
        run.uS = static_cast<std::uint32_t>(uS >> kFrac); run.ufS = static_cast<std::uint32_t>(uS & 0xFFFF);
        run.vS = static_cast<std::uint32_t>(vS >> kFrac); run.vfS = static_cast<std::uint32_t>(vS & 0xFFFF);
      }
      run.texels = img.rgb; run.maskS = img.maskS; run.maskT = img.maskT; run.widthShift = img.widthShift;
      run.dstRoom = 0;
      constexpr RunKind kKind = kTex == Texturing::kReplace ? RunKind::kReplace : RunKind::kModulate;
      const std::int32_t done = drawTexturedRun(run, kKind, kBlend, kPersp);
      if (done > 0) {
        const std::uint32_t n = static_cast<std::uint32_t>(done);
        px += done; w += wStep * done;
        if constexpr (kShade == Shading::kSmooth) { r += rS * n; g += gS * n; b += bS * n; a += aS * n; }
        if constexpr (!kPersp) { u += uS * done; v += vS * done; }  // a perspective run is drawn whole
        if (px == pxEnd) break;
      }
    }
#endif
    std::int64_t runEnd = pxEnd;
    // Perspective: exact at a segment's ends, linear between; the texel
    // coordinates stay within int32, so 32-bit wrapped steps are exact.
    std::uint32_t tu = 0, tv = 0, tuS = 0, tvS = 0;
    if constexpr (kTextured && kPersp) {
      // The walk starts at the first pixel drawn here, the span's first (a
      // perspective kernel draws a span whole or not at all).
      if (!walk) walk.emplace(PerspectivePlanes{st.uz, st.vz, st.wn, st.uzS, st.vzS, st.wnS, c.u0, c.v0}, pxEnd - px);
      const PerspectiveSegment seg = walk->next();
      tu = static_cast<std::uint32_t>(seg.u); tv = static_cast<std::uint32_t>(seg.v);
      tuS = static_cast<std::uint32_t>(seg.uStep); tvS = static_cast<std::uint32_t>(seg.vStep);
      runEnd = px + seg.length;
    }
    for (; px < runEnd; ++px) {
      const std::uint32_t z = static_cast<std::uint32_t>(w >> kDepthShift);
      const std::size_t i = static_cast<std::size_t>(px);
      if (z > depth[i]) {
        std::uint32_t cr, cg, cb, ca;
        if constexpr (kShade == Shading::kSmooth) {
          if (!kClamp || ((r | g | b | a) & 0xFF000000u) == 0) {
            cr = r >> kFrac; cg = g >> kFrac; cb = b >> kFrac; ca = a >> kFrac;
          } else {
            cr = clampByte32(r); cg = clampByte32(g); cb = clampByte32(b); ca = clampByte32(a);
          }
        } else {
          cr = fr; cg = fg; cb = fb; ca = fa;
        }
        std::int32_t su = 0, sv = 0;
        if constexpr (kTextured) {
          su = kPersp ? static_cast<std::int32_t>(tu) : static_cast<std::int32_t>(u >> kFrac);
          sv = kPersp ? static_cast<std::int32_t>(tv) : static_cast<std::int32_t>(v >> kFrac);
        }
        dst[i] = fragmentColour<kTex, kBlend, kMask>(sampler, su, sv, cr, cg, cb, ca, dst[i]);
        depth[i] = z;
      }
      w += wStep;
      if constexpr (kShade == Shading::kSmooth) {
        r += rS; g += gS; b += bS;
        if constexpr (kBlend) a += aS;
      }
      if constexpr (kTextured && !kPersp) { u += uS; v += vS; }
      if constexpr (kTextured && kPersp) { tu += tuS; tv += tvS; }
    }
  }
}

// Is a colour plane within 0..255 (with kFrac fraction bits) at the span's
// first pixel and at its last, n - 1 pixels on? Then it is all along.
inline bool inByteRange(std::int64_t first, std::int64_t step, std::int64_t n) {
  const std::int64_t last = first + step * (n - 1);
  return (static_cast<std::uint64_t>(first) | static_cast<std::uint64_t>(last)) < (std::uint64_t{1} << 24);
}

template <Shading kShade, Texturing kTex, bool kBlend, bool kPersp, bool kMask>
void drawSpan(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth, std::int64_t px,
              std::int64_t pxEnd, std::int64_t row) {
  const Setup& s = c.setup;
  const std::int64_t dx = px * kSubPixel + kSubPixel / 2 - s.x0;
  const std::int64_t dy = row * kSubPixel + kSubPixel / 2 - s.y0;
  const std::int64_t step = kSubPixel;
  SpanState st{};
  st.w = c.w.at(dx, dy);
  st.wStep = c.w.gx * step;
  // Short spans skip the range test at the ends, which costs more than the
  // test per pixel there.
  const std::int64_t n = pxEnd - px;
  bool inRange = n >= 4;
  if constexpr (kShade == Shading::kSmooth) {
    auto start = [&](const Plane& p, std::uint32_t* value, std::uint32_t* stepOut) {
      const std::int64_t at = p.at(dx, dy), st64 = p.gx * step;
      *value = static_cast<std::uint32_t>(at);
      *stepOut = static_cast<std::uint32_t>(st64);
      inRange = inRange && inByteRange(at, st64, n);
    };
    start(c.r, &st.r, &st.rS);
    start(c.g, &st.g, &st.gS);
    start(c.b, &st.b, &st.bS);
    if constexpr (kBlend) start(c.a, &st.a, &st.aS);
  }
  constexpr bool kTextured = kTex != Texturing::kNone;
  if constexpr (kTextured && !kPersp) {
    st.u = c.u.at(dx, dy); st.uS = c.u.gx * step;
    st.v = c.v.at(dx, dy); st.vS = c.v.gx * step;
  }
  if constexpr (kTextured && kPersp) {
    st.wn = c.wn.at(dx, dy); st.wnS = c.wn.gx * step;
    st.uz = c.uz.at(dx, dy); st.uzS = c.uz.gx * step;
    st.vz = c.vz.at(dx, dy); st.vzS = c.vz.gx * step;
  }
  if (kShade == Shading::kSmooth && !inRange) {
    drawSpanPixels<kShade, kTex, kBlend, kPersp, kMask, true>(c, st, dst, depth, px, pxEnd);
  } else {
    drawSpanPixels<kShade, kTex, kBlend, kPersp, kMask, false>(c, st, dst, depth, px, pxEnd);
  }
}

#if defined(QUANDRIX_SIMD_SPANS)
// Spans this long or longer take the SIMD run (measured: shorter ones lose
// more in the call and the run's set-up than the run gains).
constexpr std::int64_t kSmoothRunMin = 16;

// Whole SIMD steps of a smooth span; how many pixels it drew. Out of line, so the short spans' loop stays lean.
[[gnu::noinline]] std::int32_t drawSmoothRunOf(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth,
                                               std::int64_t n, std::int64_t dx, std::int64_t dy, std::int64_t w,
                                               std::int64_t wStep) {
  const std::int64_t r = c.r.at(dx, dy), g = c.g.at(dx, dy), b = c.b.at(dx, dy);
  const std::int64_t rS = c.r.gx * kSubPixel, gS = c.g.gx * kSubPixel, bS = c.b.gx * kSubPixel;
  auto low = [](std::int64_t v) { return static_cast<std::uint32_t>(v); };
  return drawSmoothRun({dst, depth, static_cast<std::int32_t>(n), w, wStep, low(r), low(g), low(b), low(rS),
                        low(gS), low(bS)});
}
#endif

// One pixel of a smooth, untextured, opaque triangle, from its planes: for
// the models' short spans cheaper than a span's set-up of steps and call.
// Colours only when the depth test passes.
[[gnu::always_inline]] inline void drawSmoothPixel(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth,
                                                   std::int64_t px, std::int64_t row) {
  const std::int64_t dx = px * kSubPixel + kSubPixel / 2 - c.setup.x0;
  const std::int64_t dy = row * kSubPixel + kSubPixel / 2 - c.setup.y0;
  const std::uint32_t z = static_cast<std::uint32_t>(c.w.at(dx, dy) >> kDepthShift);
  const std::size_t i = static_cast<std::size_t>(px);
  if (z <= depth[i]) return;
  const std::uint32_t r = static_cast<std::uint32_t>(c.r.at(dx, dy)), g = static_cast<std::uint32_t>(c.g.at(dx, dy)),
                      b = static_cast<std::uint32_t>(c.b.at(dx, dy));
  if (((r | g | b) & 0xFF000000u) == 0) {
    dst[i] = static_cast<std::uint16_t>(((r >> 8) & 0xF800) | ((g >> 13) & 0x07E0) | (b >> 19));
  } else {
    dst[i] = pack565(clampByte32(r), clampByte32(g), clampByte32(b));
  }
  depth[i] = z;
}

// Smooth, untextured and opaque: the models' span. The colours step in 32
// bits: inside the triangle each is a byte with 16 fraction bits plus a small
// rounding error, so the wrapped 32-bit sums equal the 64-bit ones. A pixel
// whose three channels are all within 0..255 (nearly all of them) packs
// without clamping.
template <bool kTrySimd>
[[gnu::always_inline]] inline void smoothSpanPixels(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth,
                                                    std::int64_t px, std::int64_t pxEnd, std::int64_t row) {
  const Setup& s = c.setup;
  const std::int64_t dx = px * kSubPixel + kSubPixel / 2 - s.x0;
  const std::int64_t dy = row * kSubPixel + kSubPixel / 2 - s.y0;
  std::int64_t w = c.w.at(dx, dy);
  const std::int64_t wStep = c.w.gx * kSubPixel;
  std::uint32_t r = static_cast<std::uint32_t>(c.r.at(dx, dy)), g = static_cast<std::uint32_t>(c.g.at(dx, dy)),
                b = static_cast<std::uint32_t>(c.b.at(dx, dy));
  const std::uint32_t rS = static_cast<std::uint32_t>(c.r.gx * kSubPixel),
                      gS = static_cast<std::uint32_t>(c.g.gx * kSubPixel),
                      bS = static_cast<std::uint32_t>(c.b.gx * kSubPixel);
#if defined(QUANDRIX_SIMD_SPANS)
  if constexpr (kTrySimd) {
    const std::int32_t done = drawSmoothRunOf(c, dst + px, depth + px, pxEnd - px, dx, dy, w, wStep);
    const std::uint32_t k = static_cast<std::uint32_t>(done);
    px += done; w += wStep * done;
    r += rS * k; g += gS * k; b += bS * k;
  }
#endif
  for (; px < pxEnd; ++px) {
    const std::uint32_t z = static_cast<std::uint32_t>(w >> kDepthShift);
    const std::size_t i = static_cast<std::size_t>(px);
    if (z > depth[i]) {
      if (((r | g | b) & 0xFF000000u) == 0) {
        dst[i] = static_cast<std::uint16_t>(((r >> 8) & 0xF800) | ((g >> 13) & 0x07E0) | (b >> 19));
      } else {
        dst[i] = pack565(clampByte32(r), clampByte32(g), clampByte32(b));
      }
      depth[i] = z;
    }
    w += wStep;
    r += rS; g += gS; b += bS;
  }
}

#if defined(QUANDRIX_SIMD_SPANS)
[[gnu::noinline]] void drawLongSmoothSpan(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth,
                                          std::int64_t px, std::int64_t pxEnd, std::int64_t row) {
  smoothSpanPixels<true>(c, dst, depth, px, pxEnd, row);
}
#endif

// The short spans' loop calls nothing, so it saves no registers.
void drawSmoothSpan(const SpanContext& c, std::uint16_t* dst, std::uint32_t* depth, std::int64_t px,
                    std::int64_t pxEnd, std::int64_t row) {
#if defined(QUANDRIX_SIMD_SPANS)
  if (pxEnd - px >= kSmoothRunMin) {
    drawLongSmoothSpan(c, dst, depth, px, pxEnd, row);
    return;
  }
#endif
  smoothSpanPixels<false>(c, dst, depth, px, pxEnd, row);
}

// Spans up to this long are drawn a pixel at a time in the row loop; longer
// ones step their colours (callgrind and timed runs on the models, 2 to 6
// tried once the models' back faces were left out: 3 best for the lit
// sphere's spans, level for the ladybug's).
constexpr std::int64_t kSmoothPixelsMax = 3;

// Depth and colour planes of a smooth, untextured, opaque triangle.
inline void setUpSmoothPlanes(SpanContext& c, std::int64_t area2) {
  Setup& s = c.setup;
  const FrameTriangle& tri = *c.tri;
  s.reciprocal = (std::int64_t{1} << 62) / area2;
  c.w = s.make(tri.v[0].w, tri.v[1].w, tri.v[2].w);
  c.r = s.make(tri.v[0].r, tri.v[1].r, tri.v[2].r);
  c.g = s.make(tri.v[0].g, tri.v[1].g, tri.v[2].g);
  c.b = s.make(tri.v[0].b, tri.v[1].b, tri.v[2].b);
}

// The rows first..last-1 of a smooth, untextured, opaque triangle (the
// models'). Many of a dense model's triangles have a pixel centre inside
// their bounds but none inside the triangle: the planes are set up only once
// a row has a span. Spans average under two pixels, and up to
// kSmoothPixelsMax pixels are drawn here one by one, without a call. The
// short edge changes at row mid. kClipX: a row's span may reach past the
// scissor's columns (else every span lies within them).
template <bool kClipX>
[[gnu::noinline]] void drawSmoothRows(SpanContext& c, std::int64_t area2, const RenderTarget& target,
                                      EdgeWalk longEdge, EdgeWalk shortEdge, const ScreenVertex* m,
                                      const ScreenVertex* bt, bool midLeft, std::int64_t first, std::int64_t mid,
                                      std::int64_t last) {
  // The edges as plain values rather than records restarted by address:
  // records live on the stack, and each row then waits for the last row's
  // store of its x before it can find its span.
  std::int64_t leftX = midLeft ? shortEdge.x : longEdge.x, leftStep = midLeft ? shortEdge.step : longEdge.step;
  std::int64_t rightX = midLeft ? longEdge.x : shortEdge.x, rightStep = midLeft ? longEdge.step : shortEdge.step;
  // The edge that turns is started before the walk, so its division's
  // latency overlaps the top rows instead of holding up the middle one (at
  // the first row the caller started it already).
  const bool turns = mid > first && mid < last;
  EdgeWalk bottom{0, 0};
  if (turns) bottom.start(m->x, m->y, bt->x, bt->y, mid);
  bool planesReady = false;
  // The top half's rows, then the bottom half's: the turn is between the
  // two, not a test a row.
  std::int64_t row = first, end = turns ? mid : last;
  for (;;) {
    for (; row < end; ++row) {
      std::int64_t xs = EdgeWalk::pixelOf(leftX), xe = EdgeWalk::pixelOf(rightX);
      if constexpr (kClipX) {
        xs = xs < target.x0 ? target.x0 : xs;
        xe = xe > target.x1 ? target.x1 : xe;
      }
      leftX += leftStep;
      rightX += rightStep;
      if (xs >= xe) continue;
      if (!planesReady) {
        setUpSmoothPlanes(c, area2);
        planesReady = true;
      }
      auto* dst = reinterpret_cast<std::uint16_t*>(target.pixels + row * target.pitch);
      std::uint32_t* depth = target.depth->row(static_cast<std::int32_t>(row));
      if (xe - xs <= kSmoothPixelsMax) {
        for (std::int64_t px = xs; px < xe; ++px) drawSmoothPixel(c, dst, depth, px, row);
      } else {
        drawSmoothSpan(c, dst, depth, xs, xe, row);
      }
    }
    if (end == last) return;
    end = last;
    if (midLeft) {
      leftX = bottom.x;
      leftStep = bottom.step;
    } else {
      rightX = bottom.x;
      rightStep = bottom.step;
    }
  }
}

using SpanFn = void (*)(const SpanContext&, std::uint16_t*, std::uint32_t*, std::int64_t,
                        std::int64_t, std::int64_t);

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
    default:
      if (S == Shading::kSmooth && !blend) return drawSmoothSpan;
      return pickBlend<S, Texturing::kNone, false>(blend, false);
  }
}

// A triangle's vertices in walk order and its rows: whole, and within the
// scissor.
struct TriangleRows {
  const ScreenVertex* top;
  const ScreenVertex* mid;
  const ScreenVertex* bottom;
  bool midLeft;  // the middle vertex lies left of the long edge
  bool clipX;    // a row's span may reach past the scissor's columns
  // Every row's span lies within columns [colFirst, colEnd) (the
  // triangle's within the scissor): it is under 2^16 sub-pixels tall.
  bool spansInColumns;
  std::int64_t area2;
  std::int64_t rowTop, rowMid, rowBot;
  std::int64_t first, last;
  std::int64_t colFirst, colEnd;
};

#if defined(QUANDRIX_SIMD_SPANS)
// The spans of a flat perspective triangle on a mask-repeated texture, drawn
// by the SIMD kernel a batch at a time from a run record the triangle fills
// once, so the kernel finds the triangle's constants once a batch rather
// than once a span. It takes spans of every length; those whose coordinates
// it leaves to the scalar loop take the general span.
// The spans of one triangle do not overlap, so the order they are drawn in
// does not matter; the caller flushes the batch once the triangle's rows are
// done.
class FlatPerspectiveBatch {
 public:
  FlatPerspectiveBatch(const SpanContext& c, const TriangleRows& rows, RunKind kind, std::int64_t clipX1,
                       SpanFn general)
      : c_(c), general_(general), clipX1_(clipX1) {
    const FrameTriangle& tri = *c.tri;
    kernel_ = flatPerspectiveRunsKernel(kind, tri.blend);
    const TextureSampler::RepeatImage img = TextureSampler(tri.texture).repeatImage();
    texels_ = img.rgb;
    if (kind == RunKind::kModulate && !tri.blend) {
      modulated_ = img.modulated;
      colour_ = std::uint32_t{tri.flat[0]} << 16 | std::uint32_t{tri.flat[1]} << 8 | tri.flat[2];
    }
    run_.texels = img.rgb; run_.maskS = img.maskS; run_.maskT = img.maskT;
    run_.widthShift = img.widthShift;
    run_.r = std::uint32_t{tri.flat[0]} << kFrac; run_.g = std::uint32_t{tri.flat[1]} << kFrac;
    run_.b = std::uint32_t{tri.flat[2]} << kFrac; run_.a = std::uint32_t{tri.flat[3]} << kFrac;
    run_.rS = run_.gS = run_.bS = run_.aS = 0;
    run_.coloursInRange = false;
    run_.wStep = c.w.gx * kSubPixel;
    run_.uzS = c.uz.gx * kSubPixel; run_.vzS = c.vz.gx * kSubPixel; run_.wnS = c.wn.gx * kSubPixel;
    run_.u0 = c.u0; run_.v0 = c.v0;
    run_.spansInRange = rows.spansInColumns && boxInRange(rows);
  }
  FlatPerspectiveBatch(const FlatPerspectiveBatch&) = delete;
  FlatPerspectiveBatch& operator=(const FlatPerspectiveBatch&) = delete;

  void operator()(const SpanContext&, std::uint16_t* dst, std::uint32_t* depth, std::int64_t px, std::int64_t pxEnd,
                  std::int64_t row) {
    const std::int64_t dx = px * kSubPixel + kSubPixel / 2 - c_.setup.x0;
    const std::int64_t dy = row * kSubPixel + kSubPixel / 2 - c_.setup.y0;
    FlatRunSpan& span = spans_[count_];
    span.dst = dst + px; span.depth = depth + px;
    span.count = static_cast<std::int32_t>(pxEnd - px);
    span.w = c_.w.at(dx, dy);
    span.wn = c_.wn.at(dx, dy); span.uz = c_.uz.at(dx, dy); span.vz = c_.vz.at(dx, dy);
    span.dstRoom = clipX1_ - pxEnd;
    pixels_ += span.count;
    where_[count_] = Where{px, row};
    if (++count_ == kSpans) flush();
  }

  void flush() {
    if (count_ == 0) return;
    std::int32_t left[kSpans];
    // Opaque modulated spans draw from the texture's table for their
    // colour when it has one (or fills one now).
    const std::uint32_t* table = modulated_ != nullptr ? modulated_->forColour(texels_, colour_, pixels_) : nullptr;
    pixels_ = 0;
    run_.texels = table != nullptr ? table : texels_;
    if (table != nullptr && modulatedKernel_ == nullptr) modulatedKernel_ = modulatedFlatPerspectiveRunsKernel();
    const std::int32_t n = (table != nullptr ? modulatedKernel_ : kernel_)(run_, spans_, count_, left);
    for (std::int32_t i = 0; i < n; ++i) {
      const FlatRunSpan& span = spans_[left[i]];
      const Where& w = where_[left[i]];
      general_(c_, span.dst - w.px, span.depth - w.px, w.px, w.px + span.count, w.row);
    }
    count_ = 0;
  }

 private:
  // Whether every span of the triangle is perspectiveInRange, from the box
  // of its rows and columns.
  bool boxInRange(const TriangleRows& rows) const {
    const std::int64_t dxs[2] = {rows.colFirst * kSubPixel + kSubPixel / 2 - c_.setup.x0,
                                 (rows.colEnd - 1) * kSubPixel + kSubPixel / 2 - c_.setup.x0};
    const std::int64_t dys[2] = {rows.first * kSubPixel + kSubPixel / 2 - c_.setup.y0,
                                 (rows.last - 1) * kSubPixel + kSubPixel / 2 - c_.setup.y0};
    PerspectiveCorners corners;
    for (int k = 0; k < 4; ++k) {
      const std::int64_t dx = dxs[k & 1], dy = dys[k >> 1];
      corners.wn[k] = c_.wn.at(dx, dy);
      corners.uz[k] = c_.uz.at(dx, dy);
      corners.vz[k] = c_.vz.at(dx, dy);
    }
    return perspectiveBoxInRange<kPerspectiveFrac>(corners, c_.u0, c_.v0);
  }

  static constexpr std::int32_t kSpans = 32;
  struct Where {  // the span's place, for the general span
    std::int64_t px, row;
  };
  const SpanContext& c_;
  SpanFn general_;
  std::int64_t clipX1_;  // the scissor's right end
  FlatRunsFn kernel_;
  TexturedRun run_;  // the triangle's fields
  const std::uint32_t* texels_;  // the texture's own
  ModulatedTexels* modulated_ = nullptr;  // its table, for opaque modulated spans
  FlatRunsFn modulatedKernel_ = nullptr;  // the kernel that draws from it, found at its first use
  std::uint32_t colour_ = 0;  // the flat colour, 0x00RRGGBB
  std::int64_t pixels_ = 0;  // in the spans not yet drawn
  std::int32_t count_ = 0;
  FlatRunSpan spans_[kSpans];
  Where where_[kSpans];
};
#endif

// The planes' origin and corner differences; the doubled area.
[[gnu::always_inline]] inline std::int64_t startSetup(const FrameTriangle& tri, Setup& s) {
  const ScreenVertex& p0 = tri.v[0];
  const ScreenVertex& p1 = tri.v[1];
  const ScreenVertex& p2 = tri.v[2];
  s.x0 = p0.x; s.y0 = p0.y;
  s.dx1 = std::int64_t{p1.x} - p0.x; s.dy1 = std::int64_t{p1.y} - p0.y;
  s.dx2 = std::int64_t{p2.x} - p0.x; s.dy2 = std::int64_t{p2.y} - p0.y;
  return s.dx1 * s.dy2 - s.dx2 * s.dy1;
}

// Sets up s and rows; false when the triangle covers no pixel centre of the
// scissor (many of a dense model's triangles: skipped before any set-up).
// Marks the columns and rows it may draw in the depth buffer.
[[gnu::always_inline]] inline bool findRows(const FrameTriangle& tri, const RenderTarget& target, Setup& s,
                                            TriangleRows& rows) {
  const ScreenVertex& p0 = tri.v[0];
  const ScreenVertex& p1 = tri.v[1];
  const ScreenVertex& p2 = tri.v[2];
  rows.area2 = startSetup(tri, s);
  if (rows.area2 <= 0) return false;  // the frame stores triangles turned to positive area

  const std::int32_t minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
  // Order by y (then x) so each edge is walked top to bottom the same way
  // from both triangles that share it. The area is positive, so the vertices
  // run one way round: after the top one, whichever of the other two comes
  // first round is the bottom one exactly when the middle one lies left of
  // the long edge (no cross product needed).
  auto above = [](const ScreenVertex* a, const ScreenVertex* b) {
    return a->y < b->y || (a->y == b->y && a->x < b->x);
  };
  const ScreenVertex* t = &p0;  // then after, then before, round the triangle
  const ScreenVertex* after = &p1;
  const ScreenVertex* before = &p2;
  if (above(&p1, &p0)) { t = &p1; after = &p2; before = &p0; }
  if (above(&p2, t)) { t = &p2; after = &p0; before = &p1; }
  rows.midLeft = above(before, after);
  rows.top = t;
  rows.mid = rows.midLeft ? before : after;
  rows.bottom = rows.midLeft ? after : before;
  const std::int32_t minY = t->y, maxY = rows.bottom->y;
  // Rows (columns) whose centre lies in [min, max): ceil((v - 1/2) / 1).
  auto firstCentre = [](std::int64_t v) { return (v - kSubPixel / 2 + kSubPixel - 1) >> kSubPixelBits; };
  rows.rowTop = firstCentre(minY);
  rows.rowBot = firstCentre(maxY);

  std::int64_t c0 = firstCentre(minX), c1 = firstCentre(maxX);
  // Every row's span lies within the triangle's columns when it is under
  // 2^16 sub-pixels tall (the walk's rounding then never moves an edge
  // across a pixel centre other than one the edge passes exactly), so a
  // triangle whose columns lie inside the scissor needs no clipping per row.
  rows.spansInColumns = maxY - minY < (1 << 16);
  rows.clipX = !rows.spansInColumns;
  if (c0 < target.x0) { c0 = target.x0; rows.clipX = true; }
  if (c1 > target.x1) { c1 = target.x1; rows.clipX = true; }
  rows.colFirst = c0;
  rows.colEnd = c1;
  rows.first = rows.rowTop < target.y0 ? target.y0 : rows.rowTop;
  rows.last = rows.rowBot > target.y1 ? target.y1 : rows.rowBot;
  if (c0 >= c1 || rows.first >= rows.last) return false;
  target.depth->markDrawn(static_cast<std::int32_t>(c0), static_cast<std::int32_t>(rows.first),
                          static_cast<std::int32_t>(c1), static_cast<std::int32_t>(rows.last));
  rows.rowMid = firstCentre(rows.mid->y);
  return true;
}

// The rows first..last-1 of a smooth, untextured, opaque triangle whose
// corners are t, m, bt in walk order (c.setup ready but for its
// reciprocal).
[[gnu::always_inline]] inline void walkSmoothTriangle(SpanContext& c, std::int64_t area2, const RenderTarget& target,
                                                      const ScreenVertex* t, const ScreenVertex* m,
                                                      const ScreenVertex* bt, bool midLeft, bool clipX,
                                                      std::int64_t first, std::int64_t rowMid, std::int64_t last) {
  // The long edge runs top to bottom and is walked once for both halves.
  EdgeWalk longEdge;
  longEdge.start(t->x, t->y, bt->x, bt->y, first);
  // The first row's short edge: the top one unless the top half is empty or
  // clipped away.
  EdgeWalk shortEdge;
  if (rowMid > first) {
    shortEdge.start(t->x, t->y, m->x, m->y, first);
  } else {
    shortEdge.start(m->x, m->y, bt->x, bt->y, first);
  }
  if (clipX) {
    drawSmoothRows<true>(c, area2, target, longEdge, shortEdge, m, bt, midLeft, first, rowMid, last);
  } else {
    drawSmoothRows<false>(c, area2, target, longEdge, shortEdge, m, bt, midLeft, first, rowMid, last);
  }
}

// Smooth, untextured and opaque: the models' kind of triangle. Apart from
// the other kinds, so its set-up keeps to registers instead of their larger
// frame; inline in the frame's triangle loop (no call per triangle).
[[gnu::always_inline]] inline void rasterizeSmoothTriangle(const FrameTriangle& tri, const RenderTarget& target) {
  SpanContext c;
  c.tri = &tri;
  TriangleRows rows;
  if (!findRows(tri, target, c.setup, rows)) return;
  walkSmoothTriangle(c, rows.area2, target, rows.top, rows.mid, rows.bottom, rows.midLeft, rows.clipX, rows.first,
                     rows.rowMid, rows.last);
}

// The same from the batch set-up's record j (its columns already marked
// drawn).
[[gnu::always_inline]] inline void rasterizeSmoothTriangle(const FrameTriangle& tri, const RenderTarget& target,
                                                           const TriangleRowsBatch& batch, std::uint32_t j) {
  const std::uint32_t code = batch.code[j];
  if (code & (TriangleRowsBatch::kSkip | TriangleRowsBatch::kScalar)) {
    if (code & TriangleRowsBatch::kScalar) rasterizeSmoothTriangle(tri, target);
    return;
  }
  SpanContext c;
  c.tri = &tri;
  const std::int64_t area2 = startSetup(tri, c.setup);
  const CornerOrder order = kCornerOrders[code & TriangleRowsBatch::kOrderMask];
  walkSmoothTriangle(c, area2, target, &tri.v[order.top], &tri.v[order.mid], &tri.v[order.bottom], order.midLeft,
                     (code & TriangleRowsBatch::kClipX) != 0, batch.first[j], batch.rowMid[j], batch.last[j]);
}

// Every other kind: flat, textured or blended.
[[gnu::noinline]] void rasterizeSpanTriangle(const FrameTriangle& tri, const RenderTarget& target, bool textured) {
  SpanContext c;
  c.tri = &tri;
  Setup& s = c.setup;
  TriangleRows rows;
  if (!findRows(tri, target, s, rows)) return;
  const ScreenVertex* const t = rows.top;
  const ScreenVertex* const m = rows.mid;
  const ScreenVertex* const bt = rows.bottom;
  const bool midLeft = rows.midLeft;
  // The long edge runs top to bottom and is walked once for both halves.
  EdgeWalk longEdge;
  longEdge.start(t->x, t->y, bt->x, bt->y, rows.first);
  s.reciprocal = (std::int64_t{1} << 62) / rows.area2;  // only for triangles that draw
  const Texturing texturing = textured ? tri.texturing : Texturing::kNone;
  const bool persp = textured && tri.perspective && texturing != Texturing::kModulateFast;
  if (!makeAttributePlanes(c, tri, textured, persp)) return;
  const bool mask = textured && TextureSampler(tri.texture).repeatsByMask();
  const SpanFn spanOf = tri.shading == Shading::kSmooth
                          ? pickTexture<Shading::kSmooth>(texturing, mask, tri.blend, persp)
                          : pickTexture<Shading::kFlat>(texturing, mask, tri.blend, persp);

  auto runRows = [&](const ScreenVertex* a, const ScreenVertex* b, std::int64_t r0, std::int64_t r1, auto&& span) {
    const std::int64_t start = r0 < target.y0 ? target.y0 : r0;
    const std::int64_t end = r1 > target.y1 ? target.y1 : r1;
    if (start >= end) return;
    EdgeWalk shortEdge;
    shortEdge.start(a->x, a->y, b->x, b->y, start);
    EdgeWalk& left = midLeft ? shortEdge : longEdge;
    EdgeWalk& right = midLeft ? longEdge : shortEdge;
    for (std::int64_t row = start; row < end; ++row) {
      const std::int64_t lx = left.pixel(), rx = right.pixel();
      const std::int64_t xs = lx < target.x0 ? target.x0 : lx;
      const std::int64_t xe = rx > target.x1 ? target.x1 : rx;
      if (xs < xe) {
        auto* dst = reinterpret_cast<std::uint16_t*>(target.pixels + row * target.pitch);
        span(c, dst, target.depth->row(static_cast<std::int32_t>(row)), xs, xe, row);
      }
      left.next();
      right.next();
    }
  };
#if defined(QUANDRIX_SIMD_SPANS)
  if (tri.shading == Shading::kFlat && persp && mask &&
      (texturing == Texturing::kModulate || texturing == Texturing::kReplace)) {
    FlatPerspectiveBatch batch(c, rows, texturing == Texturing::kReplace ? RunKind::kReplace : RunKind::kModulate,
                               target.x1, spanOf);
    runRows(t, m, rows.rowTop, rows.rowMid, batch);
    runRows(m, bt, rows.rowMid, rows.rowBot, batch);
    batch.flush();
    return;
  }
#endif
  runRows(t, m, rows.rowTop, rows.rowMid, spanOf);
  runRows(m, bt, rows.rowMid, rows.rowBot, spanOf);
}

// Fast path, non-empty scissor: picks the triangle's kind. batch: the
// triangle's batch set-up, record j, or none.
[[gnu::always_inline]] inline void rasterizeFast(const FrameTriangle& tri, const RenderTarget& target,
                                                 const TriangleRowsBatch* batch, std::uint32_t j) {
  const bool textured = tri.texturing != Texturing::kNone && tri.texture != nullptr &&
                        tri.texture->hasImage();
  if (tri.shading == Shading::kSmooth && !textured && !tri.blend) {
    if (batch != nullptr) {
      rasterizeSmoothTriangle(tri, target, *batch, j);
    } else {
      rasterizeSmoothTriangle(tri, target);
    }
  } else {
    rasterizeSpanTriangle(tri, target, textured);
  }
}

}  // namespace

void rasterizeTriangles(const FrameTriangle* triangles, std::size_t count, const RenderTarget& target) {
  if (target.path == RasterPath::kReference) {
    for (std::size_t i = 0; i < count; ++i) rasterizeTriangleReference(triangles[i], target);
    return;
  }
  if (target.x0 >= target.x1 || target.y0 >= target.y1) return;
  // The smooth triangles' rows and corner order found a batch at a time
  // (several triangles a SIMD step), for batches that hold one; the other
  // kinds set themselves up.
  TriangleRowsBatch batch;
  for (std::size_t i = 0; i < count; i += TriangleRowsBatch::kSize) {
    const std::uint32_t n =
        static_cast<std::uint32_t>(count - i < TriangleRowsBatch::kSize ? count - i : TriangleRowsBatch::kSize);
    std::uint32_t smooth = 0;
    while (smooth < n && !(triangles[i + smooth].shading == Shading::kSmooth &&
                           triangles[i + smooth].texturing == Texturing::kNone && !triangles[i + smooth].blend)) {
      ++smooth;
    }
    const bool batched =
        smooth < n && findTriangleRows(triangles + i, n, target.x0, target.y0, target.x1, target.y1, &batch);
    if (batched && batch.drawnX0 < batch.drawnX1) {
      target.depth->markDrawn(batch.drawnX0, batch.drawnY0, batch.drawnX1, batch.drawnY1);
    }
    for (std::uint32_t j = 0; j < n; ++j) rasterizeFast(triangles[i + j], target, batched ? &batch : nullptr, j);
  }
}

}  // namespace engine
