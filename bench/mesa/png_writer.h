// Writes an RGB565 frame (row 0 at the top) as an 8-bit RGB PNG.
#pragma once

#include <cstdint>

namespace meshcompare {

bool writePng565(const char* path, const std::uint16_t* pixels, int width, int height);

}  // namespace meshcompare
