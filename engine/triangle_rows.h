// The rows and columns of pixel centres a batch of frame triangles covers
// within the scissor, and the order their corners are walked in, found
// several triangles a step by a SIMD kernel (built where the Highway library
// is found, QUANDRIX_SIMD_SPANS, and chosen at run time). The values are the
// ones the rasteriser's scalar set-up finds for the same triangle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame_types.h"

namespace engine {

// One batch's results, a field an array (the kernel stores whole vectors).
struct TriangleRowsBatch {
  static constexpr std::uint32_t kSize = 128;
  // code bits: the three corner comparisons (kOrderMask), and the flags.
  static constexpr std::uint32_t kOrderMask = 7;
  static constexpr std::uint32_t kClipX = 8;    // a row's span may reach past the scissor's columns
  static constexpr std::uint32_t kSkip = 16;    // no centre inside the scissor, or no positive area
  static constexpr std::uint32_t kScalar = 32;  // a corner 2^29 or more from the origin: the scalar set-up
  alignas(64) std::uint32_t code[kSize];
  alignas(64) std::int32_t first[kSize];   // rows first..last-1, within the scissor
  alignas(64) std::int32_t last[kSize];
  alignas(64) std::int32_t rowMid[kSize];  // the first row below the middle corner, unclipped
  // The union of the columns and rows of the triangles not skipped (and not
  // left to the scalar set-up); x0 >= x1 when there are none.
  std::int32_t drawnX0, drawnY0, drawnX1, drawnY1;
};

// The corners in walk order for a code's comparisons: top, middle, bottom,
// and whether the middle one lies left of the long edge. The comparisons
// are c10 (bit 0: corner 1 above corner 0, by y then x), c20 (bit 1) and c21
// (bit 2); for a triangle of positive area its corners are distinct, so
// corner 0 is above corner 2 exactly when c20 is clear.
struct CornerOrder {
  std::uint8_t top, mid, bottom;
  bool midLeft;
};
inline constexpr CornerOrder kCornerOrders[8] = {
    {0, 1, 2, false}, {1, 0, 2, true}, {2, 0, 1, false}, {1, 2, 0, false},
    {0, 2, 1, true},  {2, 1, 0, true}, {2, 0, 1, false}, {2, 1, 0, true}};

// Fills out for triangles[0..count), count at most kSize, with the scissor
// [x0, x1) x [y0, y1). False without SIMD (the caller sets each triangle up
// itself).
bool findTriangleRows(const FrameTriangle* triangles, std::uint32_t count, std::int32_t x0, std::int32_t y0,
                      std::int32_t x1, std::int32_t y1, TriangleRowsBatch* out);

}  // namespace engine
