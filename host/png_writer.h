// Writes an RGB565 picture as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

namespace host {

bool writeRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height,
                    std::string* error);

}  // namespace host
