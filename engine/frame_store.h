// The triangles of the open frame. The store is sized once, when the
// destination is set; a frame that asks for more is marked overflowed and
// keeps what it holds.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

#include "frame_types.h"

namespace engine {

class FrameStore {
 public:
  static constexpr std::size_t kCapacity = 131072;  // triangles per frame

  bool allocate() {
    if (triangles_) return true;
    triangles_.reset(new (std::nothrow) FrameTriangle[kCapacity]);
    return triangles_ != nullptr;
  }
  bool allocated() const { return triangles_ != nullptr; }
  void reset() {
    count_ = 0;
    overflowed_ = false;
  }
  // The next free slot, or none (and the frame overflowed).
  FrameTriangle* push() {
    if (!triangles_ || count_ >= kCapacity) {
      overflowed_ = true;
      return nullptr;
    }
    return &triangles_[count_++];
  }
  std::size_t count() const { return count_; }
  bool overflowed() const { return overflowed_; }
  const FrameTriangle& operator[](std::size_t i) const { return triangles_[i]; }

 private:
  std::unique_ptr<FrameTriangle[]> triangles_;
  std::size_t count_ = 0;
  bool overflowed_ = false;
};

}  // namespace engine
