// PNG pictures for the packer and the picture generator: 8-bit indexed with a
// palette, or 8-bit RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace respack {

struct PngImage {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, indexed only
  std::vector<std::uint8_t> pixels;    // indexed: one byte a pixel; RGB: three
};

// Any PNG; a paletted 8-bit one keeps its indices, others are read as RGB.
bool readPng(const std::string& path, PngImage* image, std::string* error);
bool writePng(const std::string& path, const PngImage& image, std::string* error);

}  // namespace respack
