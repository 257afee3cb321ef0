// SIMD kernels for the rasteriser's spans, several pixels a step, built where
// the Highway library is found (QUANDRIX_SIMD_SPANS) and chosen at run time
// for the processor. Each gives the same pixels as the scalar span loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A run of pixels of a textured span (flat colours step by 0) on a texture
// repeated by masks (power-of-two sides). Colours clamp to 0..255 in lanes.
struct TexturedRun {
  std::uint16_t* dst;     // at the run's first pixel
  std::uint32_t* depth;
  std::int32_t count;
  std::int64_t w, wStep;  // depth plane, 16 extra fraction bits
  std::uint32_t r, g, b, a, rS, gS, bS, aS;  // bytes with 16 fraction bits
  bool coloursInRange;  // within 0..255 at both ends of the run, so all along
  // Affine: texture coordinates in 16.16 texels, stepped in 32 bits, and
  // 16 more fraction bits uf, vf and their steps.
  std::uint32_t u, v, uS, vS;
  std::uint32_t uf, vf, ufS, vfS;
  // Perspective: the planes (as PerspectivePlanes, kPerspectiveFrac extra
  // bits) at the run's first pixel; the run cuts its own segments.
  std::int64_t uz, vz, wn, uzS, vzS, wnS;
  std::int32_t u0, v0;
  // Flat perspective: every run of the triangle is known perspectiveInRange
  // (its batch tested the box its spans lie in), so no run is tested again.
  bool spansInRange;
  const std::uint32_t* texels;               // 0x00RRGGBB
  std::int32_t maskS, maskT, widthShift;
  // Pixels after the run's end (in the destination and the depth rows) that
  // a perspective run's last group may read and write back unchanged
  // (inside the scissor).
  std::int64_t dstRoom;
};

enum class RunKind : std::uint8_t { kModulate, kReplace };

// The perspective planes' extra fraction bits (the rasteriser's).
inline constexpr int kPerspectiveFrac = 16;

// Draws the run's first pixels, whole SIMD steps (in perspective: the whole
// run, once it is at least one step long and perspectiveInRange; else none),
// and returns how many; the caller draws the rest. `blend`: alpha blending.
std::int32_t drawTexturedRun(const TexturedRun& run, RunKind kind, bool blend, bool perspective);

// One span of a flat-shaded perspective triangle, for the kernel that draws
// many of a triangle's spans in one call: where it starts and the planes
// there (as TexturedRun's). The kernels take a single run's place in this
// form too.
struct FlatRunSpan {
  std::uint16_t* dst;
  std::uint32_t* depth;
  std::int32_t count;  // at least 1
  std::int64_t w, uz, vz, wn;
  std::int64_t dstRoom;
};

// The kernel for the spans of a flat-shaded perspective triangle, on the
// processor's target, found once per triangle: it draws spans[0..n-1] as
// drawTexturedRun draws a perspective run, with `run`'s other fields (the
// triangle's; its span fields are not read), and finds the triangle's
// constants once for them all. Spans of any length are taken: one shorter
// than a SIMD step is a single group whose lanes past it fail the depth
// test. It writes the indices of the spans it leaves to the caller
// (coordinates that could leave int32) to left[] and returns how many.
using FlatRunsFn = std::int32_t (*)(const TexturedRun& run, const FlatRunSpan* spans, std::int32_t n, std::int32_t* left);
FlatRunsFn flatPerspectiveRunsKernel(RunKind kind, bool blend);

// The kernel for opaque, modulated flat perspective spans drawn from a
// ModulatedTexels table (run.texels): as flatPerspectiveRunsKernel(
// RunKind::kModulate, false) draws them from the texture.
FlatRunsFn modulatedFlatPerspectiveRunsKernel();

// out[0..n-1]: the texels rgb[0..n-1] (0x00RRGGBB) modulated by the flat
// colour (0x00RRGGBB) and packed to RGB565, each the pixel the flat kernels
// draw for that texel and colour.
void modulateTexels565(const std::uint32_t* rgb, std::size_t n, std::uint32_t colour, std::uint32_t* out);

}  // namespace engine

namespace engine {

// A run of pixels of a smooth, untextured, opaque span; colours clamp to
// 0..255 in lanes.
struct SmoothRun {
  std::uint16_t* dst;     // at the run's first pixel
  std::uint32_t* depth;
  std::int32_t count;
  std::int64_t w, wStep;
  std::uint32_t r, g, b, rS, gS, bS;
};

// As drawTexturedRun.
std::int32_t drawSmoothRun(const SmoothRun& run);

// For tests that draw through every kernel variant: how many SIMD targets
// this build and processor run (0 without SIMD spans), and use only the
// i-th of them from now on (i < 0: the best one again). Returns its name.
int spanKernelTargetCount();
const char* useSpanKernelTarget(int i);

}  // namespace engine
