// The triangles of the open frame. The store is sized when the destination
// is set and grows (doubling) when a frame needs more; it keeps its size for
// later frames, so a steady frame allocates nothing. A frame that cannot get
// more room (no memory, or the limit reached) is marked overflowed and keeps
// what it holds, in order: nothing after the first refused triangle is added.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine_host.h"
#include "frame_types.h"

namespace engine {

static_assert(std::is_trivially_copyable_v<FrameTriangle>);

class FrameStore {
 public:
  static constexpr std::size_t kFirstCapacity = 131072;  // triangles
  // 32 x the first size, about 470 MB: a runaway caller meets this, not
  // the machine's memory.
  static constexpr std::size_t kMaxCapacity = 4194304;
  // Fault-injection name of the growth's allocation.
  static constexpr const char* kGrowthFault = "growFrameStore";

  // First sizing; host answers the growth's fault injection.
  bool allocate(EngineHost& host) {
    host_ = &host;
    if (triangles_) return true;
    triangles_.reset(new (std::nothrow) FrameTriangle[kFirstCapacity]);
    capacity_ = limit_ = triangles_ ? kFirstCapacity : 0;
    return triangles_ != nullptr;
  }
  bool allocated() const { return triangles_ != nullptr; }
  void reset() {
    count_ = 0;
    limit_ = capacity_;
    overflowed_ = false;
  }
  // The next free slot, or none (and the frame overflowed).
  FrameTriangle* push() {
    if (count_ >= limit_ && !makeRoom()) return nullptr;
    return &triangles_[count_++];
  }
  std::size_t count() const { return count_; }
  bool overflowed() const { return overflowed_; }
  const FrameTriangle& operator[](std::size_t i) const { return triangles_[i]; }
  const FrameTriangle* data() const { return triangles_.get(); }

 private:
  // Out of line: the growth stays off the path of every stored triangle.
  [[gnu::cold, gnu::noinline]] bool makeRoom() {
    if (!overflowed_ && grow()) return true;
    overflowed_ = true;
    limit_ = count_;  // the frame stays what it held when it overflowed
    return false;
  }
  bool grow() {
    if (!triangles_ || host_ == nullptr || capacity_ >= kMaxCapacity) return false;
    int status = 0;
    if (host_->injectFault(kGrowthFault, &status)) return false;
    const std::size_t next = std::min(capacity_ * 2, kMaxCapacity);
    std::unique_ptr<FrameTriangle[]> bigger(new (std::nothrow) FrameTriangle[next]);
    if (!bigger) return false;
    std::memcpy(bigger.get(), triangles_.get(), count_ * sizeof(FrameTriangle));
    triangles_ = std::move(bigger);
    capacity_ = limit_ = next;
    return true;
  }

  std::unique_ptr<FrameTriangle[]> triangles_;
  std::size_t capacity_ = 0;
  std::size_t limit_ = 0;  // slots this frame may fill: capacity_, or count_ once overflowed
  std::size_t count_ = 0;
  bool overflowed_ = false;
  EngineHost* host_ = nullptr;
};

}  // namespace engine
