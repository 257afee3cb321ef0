/*
 * Records decoded calls in a preallocated ring; begin claims the oldest slot, the caller fills it,
 * and end shows it to the listeners.
 */
#include "host/frame_calls.h"

namespace host {

FrameCalls::FrameCalls() : ring_(kCapacity) {}

TraceCall& FrameCalls::begin(std::uint64_t frame, std::uint64_t timeMs,
                             const char* interfaceName, const char* operation) {
  TraceCall& c = ring_[seen_ % kCapacity];
  ++seen_;
  c.frame = frame;
  c.timeMs = timeMs;
  c.interfaceName = interfaceName;
  c.operation = operation;
  // The slot may hold an older call, so each text is emptied by its first byte.
  c.args[0] = '\0';
  c.out[0] = '\0';
  c.resultKey = nullptr;
  c.result[0] = '\0';
  return c;
}

void FrameCalls::end(const TraceCall& call) {
  for (CallListener* l : listeners_) l->onCall(call);
}

std::size_t FrameCalls::size() const {
  return seen_ < kCapacity ? static_cast<std::size_t>(seen_) : kCapacity;
}

// After 1030 calls, size is 1024 and first is 6, so at(0) reads slot 6.
const TraceCall& FrameCalls::at(std::size_t index) const {
  const std::uint64_t first = seen_ - size();
  return ring_[(first + index) % kCapacity];
}

std::size_t FrameCalls::currentFrameFirst() const {
  std::size_t n = size();
  if (n == 0) return 0;
  const std::uint64_t frame = at(n - 1).frame;
  while (n > 0 && at(n - 1).frame == frame) --n;
  return n;
}

}  // namespace host
