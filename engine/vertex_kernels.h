// SIMD kernels for per-vertex and per-list work, several vertices or
// triangles a step, built where the Highway library is found
// (QUANDRIX_SIMD_SPANS) and chosen at run time for the processor: positions
// exactly as PointTransform gives them, light keys exactly as
// NormalTransform and LightingStage::key give them, a closed list's winding
// sum exactly as closedListOrientation makes it.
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

// What a normal's light key is made from, for a uniform NormalTransform
// whose scaled rows fit 32 bits: those rows, and the diffuse direction and
// half vector (zero where the lighting has none).
struct LightKeyInputs {
  std::int32_t rows[3][3];
  std::int32_t diffuse[3];
  std::int32_t half[3];
};

// The light keys of the first normals of in[0..count), kd256 and ks in turn
// (two words a normal) into keys. Returns how many normals it did, as
// transformPointRun.
std::uint32_t lightKeyRun(const LightKeyInputs& inputs, const VertexNormal* in, std::uint32_t count,
                          std::uint32_t* keys);

// The colours of vertices from their light keys (pairs as lightKeyRun
// writes them) and the lighting's packed tables, as LightingStage's
// shadePacked and store make them: r, g, b of out[0..) written, the rest of
// each vertex untouched. Stops before a step with a specular entry still
// unset (`unset`), which the caller fills. Returns how many vertices it did,
// as transformPointRun.
struct ShadeTables {
  const std::uint32_t* diffuse;   // by kd256
  const std::uint32_t* specular;  // by ks
  std::uint32_t unset;            // a specular entry not yet worked out
  std::uint32_t emissive;
};
std::uint32_t shadeRun(const ShadeTables& tables, const std::uint32_t* keys, std::uint32_t count, Vertex* out);

// closedWindingRun is declared with the winding passes (transform.h).

}  // namespace engine
