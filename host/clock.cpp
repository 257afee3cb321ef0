/*
 * Reads the time from a counter moved by calls, or from steady time since an anchor, scaled by the
 * rate.
 */
#include "host/clock.h"

namespace host {

Clock::Clock(bool virtualTime, std::uint64_t startMs)
    : virtual_(virtualTime),
      virtualNow_(startMs),
      anchorMs_(startMs),
      realAnchor_(std::chrono::steady_clock::now()) {}

std::uint64_t Clock::now() const {
  if (virtual_) return virtualNow_;
  const auto elapsed = std::chrono::steady_clock::now() - realAnchor_;
  const auto us = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
  // Scaled before the division to milliseconds to keep fractions: 3000 us at rate 1/2 gives 1.
  return anchorMs_ + us * rateNum_ / rateDen_ / 1000;
}

void Clock::reanchor() {
  anchorMs_ = now();
  realAnchor_ = std::chrono::steady_clock::now();
}

void Clock::advanceTo(std::uint64_t t) {
  if (virtual_) {
    if (t > virtualNow_) virtualNow_ = t;
    return;
  }
  reanchor();
  if (t > anchorMs_) anchorMs_ = t;
}

void Clock::tick(std::uint32_t ms) {
  if (virtual_) virtualNow_ += ms;
}

void Clock::setRate(std::uint32_t num, std::uint32_t den) {
  if (virtual_) return;
  // Anchored under the old rate first, so time already passed is not rescaled.
  reanchor();
  rateNum_ = num;
  rateDen_ = den == 0 ? 1 : den;
}

}  // namespace host
