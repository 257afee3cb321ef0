// A manifest bitmap from its PNG: indexed pictures keep their palette and
// indices; RGB565 ones are converted from whatever the PNG holds.
#pragma once

#include <string>

#include "host/resource_file.h"
#include "tools/respack/manifest.h"
#include "tools/respack/png_image.h"

namespace respack {

std::uint16_t toRgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b);

bool makeBitmap(const ManifestEntry& entry, const PngImage& png, host::ResourceBitmap* bitmap,
                std::string* error);

}  // namespace respack
