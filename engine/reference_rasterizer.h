// The reference rasteriser: straightforward scalar code that defines the
// engine's pixels. The fast path (rasterizer.h) must give the same pixels.
#pragma once

#include "rasterizer.h"

namespace engine {

void rasterizeTriangleReference(const FrameTriangle& triangle, const RenderTarget& target);

}  // namespace engine
