/*
 * Reads and writes PNG pictures through libpng. readPng loads the file into memory under a size
 * limit and lets readRows decode it from there; writePng checks the picture, prepares palette and
 * row pointers and hands them to writeRows. Errors inside libpng go to failed, which jumps back to
 * the setjmp in readRows or writeRows, and that function then returns false. The outer functions
 * own the libpng structures, the stream and the row tables, and release them on either outcome.
 */
#include "tools/respack/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "host/bounded_file.h"

namespace respack {
namespace {

// unique_ptr calls this only for a non-null pointer, so a failed open never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Size of the message buffer that readPng passes in; failed and readRows both write up to this
// many bytes, so a smaller buffer would overflow.
constexpr std::size_t kWhySize = 96;

// Drops warnings, which libpng would otherwise print to standard error.
void warn(png_structp, png_const_charp) {}

// libpng's message goes into the caller's buffer instead of standard error.
[[noreturn]] void failed(png_structp png, png_const_charp message) {
  // The pointer given when the struct was created: readPng passes its message buffer, writePng
  // passes null and so gets no text.
  auto* why = static_cast<char*>(png_get_error_ptr(png));
  if (why != nullptr) std::snprintf(why, kWhySize, "%s", message);
  png_longjmp(png, 1);
}

// libpng reports errors by longjmp, so these two keep only plain locals
// between setjmp and the library calls.
bool readRows(std::FILE* f, png_structp png, png_infop info, PngImage* image,
              std::vector<png_bytep>* rows, char* why) {
  // Must be set before the first libpng call that can fail. When failed jumps here, setjmp returns
  // a second time with a nonzero value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
  // Checked before anything is allocated: at the limit, an RGB picture takes 8192 * 8192 * 3 =
  // 201,326,592 bytes.
  if (w == 0 || h == 0 || w > 8192 || h > 8192) {
    std::snprintf(why, kWhySize, "unsupported size %ux%u", unsigned(w), unsigned(h));
    return false;
  }
  const bool indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    // Unpacks 1-, 2- and 4-bit indices to one byte each without changing their values.
    if (depth < 8) png_set_packing(png);
  } else {
    // The steps below bring grey, 16-bit and alpha pictures to the same three 8-bit channels;
    // alpha is dropped, not blended.
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      png_set_gray_to_rgb(png);
    }
    if (type & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  }
  // Needed before the row size is asked for, as it makes the info reflect the conversions set
  // above.
  png_read_update_info(png, info);
  const std::size_t channels = indexed ? 1 : 3;
  // The rows are laid out by this size, so a longer one would run into the next row or past the
  // buffer. A picture 100 pixels wide needs 100 bytes indexed or 300 as RGB.
  if (png_get_rowbytes(png, info) != w * channels) {
    std::snprintf(why, kWhySize, "unexpected row layout");
    return false;
  }
  image->width = static_cast<int>(w);
  image->height = static_cast<int>(h);
  image->indexed = indexed;
  image->pixels.assign(std::size_t{w} * h * channels, 0);
  rows->resize(h);
  // The row pointers lead into image->pixels, which must not be resized until the read is done.
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = image->pixels.data() + y * w * channels;
  png_read_image(png, rows->data());
  if (indexed) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != PNG_INFO_PLTE) {
      std::snprintf(why, kWhySize, "paletted picture without a palette");
      return false;
    }
    image->palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      image->palette[i] = (std::uint32_t{entries[i].red} << 16) |
                          (std::uint32_t{entries[i].green} << 8) | entries[i].blue;
  }
  return true;
}

bool writeRows(std::FILE* f, png_structp png, png_infop info, const PngImage& image,
               png_colorp palette, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  // The depth is fixed at 8 bits, to match pixels that hold one byte an index or a channel,
  // however small the palette.
  png_set_IHDR(png, info, image.width, image.height, 8,
               image.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.indexed) png_set_PLTE(png, info, palette, static_cast<int>(image.palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows->data());
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool readPng(const std::string& path, PngImage* image, std::string* error) {
  // Far beyond an 8192x8192 picture; a wrong path is refused, not read whole.
  constexpr std::size_t kMaxPngSize = 64 << 20;
  std::vector<std::uint8_t> bytes;
  std::string problem;
  if (!host::readBoundedFile(path, kMaxPngSize, &bytes, &problem)) {
    *error = path + ": " + problem;
    return false;
  }
  if (bytes.empty()) {
    *error = path + ": not a readable PNG (empty)";
    return false;
  }
  // The stream reads straight from bytes, which is declared earlier and so outlives it.
  File f(::fmemopen(bytes.data(), bytes.size(), "rb"));
  if (!f) {
    *error = path + ": out of memory";
    return false;
  }
  // Stands as the message unless failed or readRows writes a more exact one.
  char why[kWhySize] = "not a readable PNG";
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, why, failed, warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = path + ": out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  const bool ok = readRows(f.get(), png, info, image, &rows, why);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) *error = path + ": " + why;
  return ok;
}

bool writePng(const std::string& path, const PngImage& image, std::string* error) {
  const std::size_t channels = image.indexed ? 1 : 3;
  // The exact pixel count keeps each row pointer below inside the buffer, and 256 colours are all
  // that a one-byte index can reach.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != std::size_t(image.width) * image.height * channels ||
      (image.indexed && (image.palette.empty() || image.palette.size() > 256))) {
    *error = path + ": inconsistent picture";
    return false;
  }
  // Opening with "wb" empties an existing file, so the picture is checked first.
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    *error = path + ": cannot create";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = path + ": out of memory";
    return false;
  }
  std::vector<png_color> palette;
  for (std::uint32_t c : image.palette)
    palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                static_cast<png_byte>(c)});
  std::vector<png_bytep> rows(image.height);
  // libpng takes non-const row pointers even for writing, though it only reads the rows.
  auto* base = const_cast<std::uint8_t*>(image.pixels.data());
  for (int y = 0; y < image.height; ++y) rows[y] = base + std::size_t(y) * image.width * channels;
  const bool ok = writeRows(f.get(), png, info, image, palette.data(), &rows);
  png_destroy_write_struct(&png, &info);
  if (!ok) *error = path + ": cannot write PNG";
  return ok;
}

}  // namespace respack
