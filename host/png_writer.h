// Writes an RGB565 picture as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The last component of path is never followed if it is a link, and only a
// regular file is replaced.
bool writeRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height,
                    std::string* error);

// Writes folder/relativePath, creating sub-folders, following no link
// inside the folder (for names that come from outside input).
bool writeRgb565PngInside(const std::string& folder, const std::string& relativePath,
                          const std::uint16_t* pixels, int width, int height, std::string* error);

}  // namespace host
