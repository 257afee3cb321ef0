// Canvas to PNG: RGB as it is, or indexed through a median-cut palette of at
// most 255 colours with index 255 kept for the border colour alone.
#pragma once

#include "assets/resources/picgen/canvas.h"
#include "tools/respack/png_image.h"

namespace picgen {

inline constexpr int kBorderIndex = 255;

respack::PngImage toRgbPng(const Canvas& canvas);
respack::PngImage toIndexedPng(const Canvas& canvas, std::uint32_t borderColour);

}  // namespace picgen
