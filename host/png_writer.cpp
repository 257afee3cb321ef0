/*
 * Writes an array of RGB565 pixels as a PNG with 8 bits per channel. Outside the browser, both
 * entry points open a descriptor through the output-file functions and pass it to one shared
 * writer, which wraps it in a stdio stream, converts row by row and closes it. If opening fails,
 * the opener's error text is what the caller sees. The browser build only reports that it cannot
 * write.
 */
#include "host/png_writer.h"

#ifdef __EMSCRIPTEN__

// The browser build has no libpng and nowhere to keep files: no screenshots.
namespace host {

bool writeRgb565Png(const std::string& path, const std::uint16_t*, int, int, std::string* error) {
  if (error != nullptr) *error = "cannot write " + path + ": no PNG writing in the browser";
  return false;
}

bool writeRgb565PngInside(const std::string& folder, const std::string& relativePath,
                          const std::uint16_t* pixels, int width, int height, std::string* error) {
  return writeRgb565Png(folder + "/" + relativePath, pixels, width, height, error);
}

}  // namespace host

#else

#include <png.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "host/colour.h"
#include "host/output_file.h"

namespace host {

namespace {

// libpng reports errors with longjmp, so nothing with a destructor lives in
// this frame.
bool writeImage(std::FILE* file, const std::uint16_t* pixels, int width, int height,
                png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in a later call jumps back to this setjmp, which then returns non-zero and
  // leads to the cleanup. png and info are not changed after it, so their values still hold after
  // the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = rgb565ToXrgb(pixels[y * width + x]);
      // Red, green and blue sit in bits 16 to 23, 8 to 15 and 0 to 7, and the casts keep the low
      // byte: 0xFF8000 becomes FF, 80, 00.
      row[x * 3] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Writes to fd (from the output-file opener) and closes it.
bool writeToDescriptor(int fd, const std::string& shown, const std::uint16_t* pixels, int width,
                       int height, std::string* error) {
  // On success the stream owns fd and fclose closes it; only when fdopen fails must fd be closed
  // directly.
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    if (error != nullptr) *error = "cannot write " + shown;
    return false;
  }
  // Kept in this frame so that the vector is still destroyed normally when libpng jumps inside
  // writeImage.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  const bool written = writeImage(file, pixels, width, height, row.data());
  // Closed even after a failed write, to release the descriptor. The result counts because
  // buffered bytes may reach the file only now.
  const bool closed = std::fclose(file) == 0;
  if (!(written && closed)) {
    if (error != nullptr) *error = "cannot write " + shown;
    return false;
  }
  return true;
}

}  // namespace

bool writeRgb565Png(const std::string& path, const std::uint16_t* pixels, int width, int height,
                    std::string* error) {
  const int fd = openOutputFile(path, error);
  return fd >= 0 && writeToDescriptor(fd, path, pixels, width, height, error);
}

bool writeRgb565PngInside(const std::string& folder, const std::string& relativePath,
                          const std::uint16_t* pixels, int width, int height, std::string* error) {
  const int fd = openOutputFileInside(folder, relativePath, error);
  return fd >= 0 &&
         writeToDescriptor(fd, folder + "/" + relativePath, pixels, width, height, error);
}

}  // namespace host

#endif  // __EMSCRIPTEN__
