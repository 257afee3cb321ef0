// The faces of a model whose closed parts are all convex and whose vertices
// all lie inside every plane that show: those with area that are front
// faces of their part or lie in no part. Found several faces a SIMD step
// where the Highway library is found (QUANDRIX_SIMD_SPANS), chosen at run
// time; the caller does the faces after the whole steps.
#pragma once

#include <cstdint>

#include "../applet/platform/i3d_types.h"
#include "clipping.h"

namespace engine {

struct ShownFaceInputs {
  const ModelFace* faces;
  std::uint32_t faceCount;
  const std::uint16_t* partOfFace;  // per face: its part, or parts for none
  std::uint32_t parts;
  const std::uint64_t* corners;     // per face, as cornersOf() found them when the parts were
  const std::int32_t* frontSign;    // per part (+1 or -1), and 0 after them for the faces in none
  const PreparedVertex* prepared;   // vertexCount, each inside every plane
  std::uint32_t vertexCount;
};

struct ShownFaceRun {
  std::uint32_t examined;  // faces 0..examined-1, whole SIMD steps
  std::uint32_t shown;     // of them listed in shown[0..shown-1], in face order
  bool changed;            // a face of a part no longer has its corners: stopped there
};

// Examines the faces from the first: a face in no part with a corner past
// vertexCount does not show; each examined face's doubled area is written
// to areas[face] (faces that do not show included). Nothing without SIMD.
ShownFaceRun shownFaceRun(const ShownFaceInputs& in, std::uint32_t* shown, std::int64_t* areas);

}  // namespace engine
