/*
 * Expands each 16-bit pixel to three bytes and hands the image to libpng one row at a time,
 * reporting any failure as false.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace meshcompare {

bool writePng565(const char* path, const std::uint16_t* pixels, int width, int height) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng signals later errors by jumping back to this setjmp, so the cleanup here also serves
  // failures in the calls below.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint16_t p = pixels[static_cast<std::size_t>(y) * width + x];
      // Scaling by 255/31 or 255/63 keeps both ends exact: 31 becomes 255, and a middle value of
      // 16 becomes 131.
      row[3 * x] = static_cast<png_byte>(((p >> 11) & 31) * 255 / 31);
      row[3 * x + 1] = static_cast<png_byte>(((p >> 5) & 63) * 255 / 63);
      row[3 * x + 2] = static_cast<png_byte>((p & 31) * 255 / 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may only reach the disk on closing, so a failed close counts as a failed write.
  return std::fclose(f) == 0;
}

}  // namespace meshcompare
