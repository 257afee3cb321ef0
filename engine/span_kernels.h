// SIMD kernels for the rasteriser's spans, several pixels a step, built where
// the Highway library is found (QUANDRIX_SIMD_SPANS) and chosen at run time
// for the processor. Each gives the same pixels as the scalar span loop.
#pragma once

#include <cstdint>

namespace engine {

// A run of pixels of a smooth, modulate-textured span whose colours stay in
// 0..255 all along, on a texture repeated by masks (power-of-two sides).
struct ModulateRun {
  std::uint16_t* dst;     // at the run's first pixel
  std::uint32_t* depth;
  std::int32_t count;
  std::int64_t w, wStep;  // depth plane, 16 extra fraction bits
  std::uint32_t r, g, b, a, rS, gS, bS, aS;  // bytes with 16 fraction bits
  std::uint32_t u, v, uS, vS;                // 16.16 texels, 32-bit wrapped steps
  const std::uint32_t* texels;               // 0x00RRGGBB
  std::int32_t maskS, maskT, widthShift;
};

// Draws the run's first pixels, a whole number of SIMD steps, and returns
// how many; the caller draws the rest. `blend`: alpha blending.
std::int32_t drawModulateRun(const ModulateRun& run, bool blend);

}  // namespace engine

namespace engine {

// For tests that draw through every kernel variant: how many SIMD targets
// this build and processor run (0 without SIMD spans), and use only the
// i-th of them from now on (i < 0: the best one again). Returns its name.
int spanKernelTargetCount();
const char* useSpanKernelTarget(int i);

}  // namespace engine
