// The frame's depth buffer: one 32-bit value per destination pixel, larger
// is nearer (it holds a scaled 1/Z), 0 is "nothing drawn yet". It keeps the
// rectangle that triangles may have written since the last clear, and
// outside it every value is 0, so a frame clears only what the last one drew.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "depth_clear.h"

namespace engine {

class DepthBuffer {
 public:
  // Sizes the buffer for a destination; false when memory runs out. Called
  // when the destination is set, never per frame.
  bool resize(std::int32_t width, std::int32_t height) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (n != size_) {
      values_.reset(new (std::nothrow) std::uint32_t[n]);
      if (!values_ && n != 0) {
        size_ = 0;
        width_ = height_ = 0;
        return false;
      }
      size_ = n;
    }
    width_ = width;
    height_ = height;
    drawn_ = {0, 0, width, height};  // fresh or rearranged memory: clear it all once
    return true;
  }
  // Triangles may write columns x0..x1-1 of rows y0..y1-1 (inside the buffer).
  void markDrawn(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (x0 < drawn_.x0) drawn_.x0 = x0;
    if (y0 < drawn_.y0) drawn_.y0 = y0;
    if (x1 > drawn_.x1) drawn_.x1 = x1;
    if (y1 > drawn_.y1) drawn_.y1 = y1;
  }
  // Sets every value to 0: clears what was drawn since the last time.
  void clearDrawn() {
    if (drawn_.x0 < drawn_.x1 && drawn_.y0 < drawn_.y1) clear(drawn_.x0, drawn_.y0, drawn_.x1, drawn_.y1);
    drawn_ = kNothingDrawn;
  }
  // Clears the rows y0..y1-1, columns x0..x1-1 (already inside the buffer).
  void clear(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (x0 == 0 && x1 == width_) {  // whole rows: one block
      clearDepthRows(row(y0), 0, static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(width_), 1);
      return;
    }
    clearDepthRows(row(y0) + x0, static_cast<std::size_t>(width_), static_cast<std::size_t>(x1 - x0),
                   static_cast<std::size_t>(y1 - y0));
  }
  std::uint32_t* row(std::int32_t y) { return values_.get() + static_cast<std::size_t>(y) * width_; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

 private:
  struct Rect {
    std::int32_t x0, y0, x1, y1;
  };
  static constexpr Rect kNothingDrawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  std::unique_ptr<std::uint32_t[]> values_;
  Rect drawn_ = kNothingDrawn;
  std::size_t size_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
};

}  // namespace engine
