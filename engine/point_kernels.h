// SIMD kernel for vertex positions, several points a step, built where the
// Highway library is found (QUANDRIX_SIMD_SPANS) and chosen at run time for
// the processor. It gives exactly PointTransform's results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../applet/platform/i3d_types.h"

namespace engine {

// Transforms the first points of in[0..count) by m, a matrix whose rows
// cannot leave 32 bits for coordinates below 2^29 (PointTransform's
// unclamped case), and writes each point's x, y, z (32 bits each) at the
// start of its record of `stride` bytes in out. Returns how many points it
// did: whole SIMD steps, none without SIMD; the caller does the rest.
std::uint32_t transformPointRun(const Matrix& m, const Vector* in, std::uint32_t count, void* out,
                                std::size_t stride);

}  // namespace engine
