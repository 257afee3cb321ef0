/*
 * An in-memory canvas of 0xRRGGBB pixels, stored row by row from the top, with drawing calls and a
 * PNG writer. frame() and pasteRgb565() draw through fill(), and text() draws through blend(),
 * which mixes a colour into what is already there, so the order of calls decides what ends up on
 * top. writePng() unpacks the pixels into bytes and leaves the canvas unchanged.
 */
#include "frontends/tour/picture.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/output_file.h"

namespace frontends {

std::uint32_t rgb565ToRgb(std::uint16_t c) {
  // Widen each channel by repeating its top bits, so white stays white.
  std::uint32_t r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
  // Five bits become eight: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132, and 0 stays 0. Green
  // has six bits, hence its other shifts.
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

// A negative size becomes 0; the buffer is sized from the clamped members, not from the arguments.
Picture::Picture(int width, int height, std::uint32_t rgb)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), rgb) {}

// Outside the picture the answer is 0, which can't be told from a black pixel.
std::uint32_t Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// The end is worked out from the unclamped start, so a rectangle hanging over the left edge loses
// that part: x = -5 with w = 10 fills columns 0 to 4.
void Picture::fill(int x, int y, int w, int h, std::uint32_t rgb) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int row = y0; row < y1; ++row) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_ + x0,
              pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_ + x1, rgb);
  }
}

// The lines lie inside the w x h rectangle, so a frame around a picture must be 2 larger each way
// and start one pixel up and left.
void Picture::frame(int x, int y, int w, int h, std::uint32_t rgb) {
  if (w <= 0 || h <= 0) return;
  fill(x, y, w, 1, rgb);
  fill(x, y + h - 1, w, 1, rgb);
  fill(x, y, 1, h, rgb);
  fill(x + w - 1, y, 1, h, rgb);
}

// Each source pixel becomes a scale x scale block: with x = 10 and scale = 2, source column 3
// covers columns 16 and 17.
void Picture::pasteRgb565(const std::uint16_t* screen, int screenW, int screenH, int x, int y,
                          int scale) {
  if (!screen || scale < 1) return;
  for (int sy = 0; sy < screenH; ++sy) {
    for (int sx = 0; sx < screenW; ++sx) {
      fill(x + sx * scale, y + sy * scale, scale, scale,
           rgb565ToRgb(screen[static_cast<std::size_t>(sy) * screenW + sx]));
    }
  }
}

void Picture::triangle(int x0, int y0, int x1, int y1, int x2, int y2, std::uint32_t rgb) {
  // Pixel centres inside all three edges (either winding).
  int minX = std::max(std::min({x0, x1, x2}), 0), maxX = std::min(std::max({x0, x1, x2}), width_ - 1);
  int minY = std::max(std::min({y0, y1, y2}), 0), maxY = std::min(std::max({y0, y1, y2}), height_ - 1);
  // The sign tells on which side of the line from a to b the point lies; 0 is on the line.
  auto edge = [](long ax, long ay, long bx, long by, long px, long py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int py = minY; py <= maxY; ++py) {
    for (int px = minX; px <= maxX; ++px) {
      // All coordinates are doubled so that centres stay whole numbers: pixel 3 has its centre at
      // 3.5, here 7.
      long cx = 2L * px + 1, cy = 2L * py + 1;
      long e0 = edge(2L * x0, 2L * y0, 2L * x1, 2L * y1, cx, cy);
      long e1 = edge(2L * x1, 2L * y1, 2L * x2, 2L * y2, cx, cy);
      long e2 = edge(2L * x2, 2L * y2, 2L * x0, 2L * y0, cx, cy);
      // All signs alike means inside, and which sign depends on the winding. Zero passes both
      // tests, so a centre exactly on an edge is drawn, and triangles sharing that edge both paint
      // it.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) {
        pixels_[static_cast<std::size_t>(py) * width_ + px] = rgb;
      }
    }
  }
}

// coverage runs from 0, which changes nothing, to 255, which replaces the pixel. It must not be
// larger, or 255u - coverage wraps.
void Picture::blend(int x, int y, std::uint32_t rgb, int coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint32_t& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
  auto mix = [coverage](std::uint32_t d, std::uint32_t s) {
    // Adding 127 rounds to nearest instead of down: white over black at coverage 128 gives (32640
    // + 127) / 255 = 128.
    return (s * static_cast<std::uint32_t>(coverage) + d * (255u - coverage) + 127u) / 255u;
  };
  std::uint32_t r = mix((dst >> 16) & 0xFF, (rgb >> 16) & 0xFF);
  std::uint32_t g = mix((dst >> 8) & 0xFF, (rgb >> 8) & 0xFF);
  std::uint32_t b = mix(dst & 0xFF, rgb & 0xFF);
  dst = (r << 16) | (g << 8) | b;
}

// y is the top of the line, not the baseline. The returned pen position is where further text
// would continue.
int Picture::text(const host::BakedFont& font, int x, int y, std::string_view text,
                  std::uint32_t rgb) {
  int pen = x;
  int baseline = y + font.ascent;
  for (unsigned char ch : text) {
    const host::BakedGlyph* g = font.glyph(ch);
    // A byte without a glyph takes no space. textWidth() skips the same bytes, so measured and
    // drawn widths agree.
    if (!g) continue;
    for (int gy = 0; gy < g->height; ++gy) {
      for (int gx = 0; gx < g->width; ++gx) {
        int cov = font.coverage[g->offset + static_cast<std::size_t>(gy) * g->width + gx];
        // left and top place the glyph's bitmap relative to the pen and the baseline, top counting
        // upwards.
        blend(pen + g->left + gx, baseline - g->top + gy, rgb, cov);
      }
    }
    pen += g->advance;
  }
  return pen;
}

// Adds up advances, not inked pixels, so a glyph reaching past its advance is not counted.
int Picture::textWidth(const host::BakedFont& font, std::string_view text) {
  int w = 0;
  for (unsigned char ch : text) {
    if (const host::BakedGlyph* g = font.glyph(ch)) w += g->advance;
  }
  return w;
}

bool Picture::writePng(const std::string& path, std::string* error) const {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * height_ * 3);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    rgb[i * 3 + 0] = static_cast<std::uint8_t>(pixels_[i] >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(pixels_[i] >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(pixels_[i]);
  }
  png_image image;
  // libpng's simplified API needs the structure zeroed before version is set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGB;
  // Never through a link or into a FIFO or device at that name.
  const int fd = host::openOutputFile(path, error);
  if (fd < 0) return false;
  // On success the stream owns fd and fclose() closes it; only when fdopen() fails must fd be
  // closed by hand.
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    if (error) *error = "can't write " + path;
    return false;
  }
  const bool written =
      png_image_write_to_stdio(&image, file, 0, rgb.data(), width_ * 3, nullptr) != 0;
  // Closed even after a failed write, and its result counts: buffered data may reach the file only
  // here, so a full disk can first show up now.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    // image.message has text only when libpng failed, so a failed close gets its own wording. It
    // is read before the image is freed.
    if (error) *error = "can't write " + path + ": " + (written ? "write error" : image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace frontends
