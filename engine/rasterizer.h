// Scan conversion of the frame's triangles into an RGB565 destination with
// a depth buffer: exact integer edge stepping at pixel centres with the
// top-left fill rule (left and top edges in, right and bottom edges out), so
// triangles sharing an edge cover every pixel along it exactly once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "depth_buffer.h"
#include "frame_types.h"

namespace engine {

// Which rasteriser draws the frame. Both give the same pixels; the reference
// is the plain scalar code the fast one is checked against.
enum class RasterPath : std::uint8_t { kFast, kReference };

struct RenderTarget {
  std::uint8_t* pixels;  // RGB565, row 0 first
  std::int32_t pitch;    // bytes per row
  DepthBuffer* depth;    // same size as the destination
  // The scissor: the clip rectangle within the destination, x0 <= x < x1.
  std::int32_t x0, y0, x1, y1;
  RasterPath path = RasterPath::kFast;
};

// Draws the frame's triangles in order with the target's path (the path
// and the scissor looked at once, not per triangle).
void rasterizeTriangles(const FrameTriangle* triangles, std::size_t count, const RenderTarget& target);

}  // namespace engine
