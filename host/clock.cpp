#include "host/clock.h"

namespace host {

Clock::Clock(bool virtualTime, std::uint64_t startMs)
    : virtual_(virtualTime),
      startMs_(startMs),
      virtualNow_(startMs),
      realStart_(std::chrono::steady_clock::now()) {}

std::uint64_t Clock::now() const {
  if (virtual_) return virtualNow_;
  const auto elapsed = std::chrono::steady_clock::now() - realStart_;
  return startMs_ +
         static_cast<std::uint64_t>(
             std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Clock::advanceTo(std::uint64_t t) {
  if (virtual_ && t > virtualNow_) virtualNow_ = t;
}

void Clock::tick(std::uint32_t ms) {
  if (virtual_) virtualNow_ += ms;
}

}  // namespace host
