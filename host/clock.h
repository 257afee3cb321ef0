// The handset's clock in milliseconds: virtual (moves only when told, for
// deterministic runs) or real (steady time since the handset started).
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

class Clock {
 public:
  Clock(bool virtualTime, std::uint64_t startMs);

  std::uint64_t now() const;
  bool isVirtual() const { return virtual_; }
  // Virtual clock only: moves on to t (never back) or by ms.
  void advanceTo(std::uint64_t t);
  void tick(std::uint32_t ms);

 private:
  bool virtual_;
  std::uint64_t startMs_;
  std::uint64_t virtualNow_;
  std::chrono::steady_clock::time_point realStart_;
};

}  // namespace host
