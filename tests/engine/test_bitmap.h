// A real bitmap object for the engine to render into or sample from:
// RGB565 or 8-bit indexed pixels with a palette, reference counted.
#pragma once

#include <cstdint>
#include <vector>

#include "applet/platform/ibitmap.h"

namespace enginetest {

class TestBitmap {
 public:
  static TestBitmap* rgb565(int width, int height, std::uint16_t fill = 0);
  static TestBitmap* indexed(int width, int height, std::vector<std::uint32_t> palette);

  IBitmap* bitmap() { return &iface_; }
  std::uint16_t& at(int x, int y) { return storage565_[kGuard + static_cast<std::size_t>(y) * width_ + x]; }
  std::uint8_t& indexAt(int x, int y) { return pixels8_[static_cast<std::size_t>(y) * width_ + x]; }
  void fill(std::uint16_t c);
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t references() const { return refs_; }
  // Bytes written outside the pixels (guard words around the image).
  bool guardsIntact() const;
  bool savePng(const char* path) const;  // for looking at a render

 private:
  TestBitmap() = default;
  static uint32 addRef(IBitmap* p);
  static uint32 release(IBitmap* p);
  static int getInfo(IBitmap* p, BitmapInfo* info);
  static const IBitmapVtbl kVtbl;

  static constexpr std::size_t kGuard = 256;
  static constexpr std::uint16_t kGuardWord = 0xA5C3;
  IBitmap iface_{&kVtbl};
  std::uint32_t refs_ = 1;
  int width_ = 0, height_ = 0;
  bool indexed_ = false;
  std::vector<std::uint16_t> storage565_;  // guard, pixels, guard
  std::vector<std::uint8_t> pixels8_;
  std::vector<std::uint32_t> palette_;
};

// 8-bit channels of an RGB565 pixel.
inline int red(std::uint16_t p) { return ((p >> 11) & 31) << 3; }
inline int green(std::uint16_t p) { return ((p >> 5) & 63) << 2; }
inline int blue(std::uint16_t p) { return (p & 31) << 3; }

}  // namespace enginetest
