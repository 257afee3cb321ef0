/*
 * Backs the C-style IBitmap interface with pixels held in vectors, either RGB565 words between two
 * runs of guard words or 8-bit indices with a palette. A factory makes the object with a count of
 * one, callers reach it through the function table, and the release that brings the count to zero
 * deletes it. Tests read the pixels directly and can then ask whether the guards survived.
 */
#include "test_bitmap.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace enginetest {

const IBitmapVtbl TestBitmap::kVtbl = {&TestBitmap::addRef, &TestBitmap::release,
                                       &TestBitmap::getInfo};

TestBitmap* TestBitmap::rgb565(int width, int height, std::uint16_t fill) {
  auto* b = new TestBitmap;
  b->width_ = width;
  b->height_ = height;
  // Everything starts as guard words and fill() then overwrites only the pixels, so 64 by 64 takes
  // 4096 + 512 words.
  b->storage565_.assign(static_cast<std::size_t>(width) * height + 2 * kGuard, kGuardWord);
  b->fill(fill);
  return b;
}

TestBitmap* TestBitmap::indexed(int width, int height, std::vector<std::uint32_t> palette) {
  auto* b = new TestBitmap;
  b->width_ = width;
  b->height_ = height;
  b->indexed_ = true;
  b->pixels8_.assign(static_cast<std::size_t>(width) * height, 0);
  b->palette_ = std::move(palette);
  return b;
}

void TestBitmap::fill(std::uint16_t c) {
  std::uint16_t* p = storage565_.data() + kGuard;
  const std::size_t n = storage565_.size() - 2 * kGuard;
  // memset writes single bytes, so it serves only when both halves match, as in 0xFFFF; 0x1234
  // needs the loop.
  if ((c >> 8) == (c & 0xFF)) {
    std::memset(p, c & 0xFF, n * sizeof *p);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = c;
  }
}

bool TestBitmap::guardsIntact() const {
  if (indexed_) return true;
  for (std::size_t i = 0; i < kGuard; ++i) {
    // Index i walks the front guard forwards and the back guard backwards from the last word.
    if (storage565_[i] != kGuardWord || storage565_[storage565_.size() - 1 - i] != kGuardWord) {
      return false;
    }
  }
  return true;
}

// The cast back from IBitmap* holds because iface_ is the first data member; it must stay first.
uint32 TestBitmap::addRef(IBitmap* p) { return ++reinterpret_cast<TestBitmap*>(p)->refs_; }

uint32 TestBitmap::release(IBitmap* p) {
  auto* b = reinterpret_cast<TestBitmap*>(p);
  if (--b->refs_ > 0) return b->refs_;
  delete b;
  return 0;
}

int TestBitmap::getInfo(IBitmap* p, BitmapInfo* info) {
  auto* b = reinterpret_cast<TestBitmap*>(p);
  *info = BitmapInfo{};
  info->width = b->width_;
  info->height = b->height_;
  if (b->indexed_) {
    info->format = BITMAP_FORMAT_INDEXED8;
    info->pitch = b->width_;
    info->pixels = b->pixels8_.data();
    info->palette = b->palette_.data();
    info->paletteSize = static_cast<int32>(b->palette_.size());
  } else {
    info->format = BITMAP_FORMAT_RGB565;
    // Pitch is in bytes, two per pixel, and the pointer starts past the front guard.
    info->pitch = b->width_ * 2;
    info->pixels = b->storage565_.data() + kGuard;
  }
  return SUCCESS;
}

bool TestBitmap::savePng(const char* path) const {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error callbacks given, libpng reports a failed write by jumping back here, where
  // setjmp then returns nonzero.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 3);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint16_t p = storage565_[kGuard + static_cast<std::size_t>(y) * width_ + x];
      row[x * 3] = static_cast<std::uint8_t>(red(p));
      row[x * 3 + 1] = static_cast<std::uint8_t>(green(p));
      row[x * 3 + 2] = static_cast<std::uint8_t>(blue(p));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace enginetest
