// The handset's clock in milliseconds: virtual (moves only when told, for
// deterministic runs) or real (steady time since the handset started). The
// real clock can run at a fraction of real time or stand still, for a front
// end's slow motion and pause; it never goes back.
#pragma once

#include <chrono>
#include <cstdint>

namespace host {

class Clock {
 public:
  Clock(bool virtualTime, std::uint64_t startMs);

  std::uint64_t now() const;
  bool isVirtual() const { return virtual_; }
  // Moves on to t (never back) or by ms. The real clock jumps ahead and
  // keeps its rate from there.
  void advanceTo(std::uint64_t t);
  void tick(std::uint32_t ms);
  // Real clock only: from now on it moves num/den ms per real millisecond;
  // num 0 stops it. den 0 is taken as 1.
  void setRate(std::uint32_t num, std::uint32_t den);
  bool stopped() const { return !virtual_ && rateNum_ == 0; }

 private:
  void reanchor();

  bool virtual_;
  std::uint64_t virtualNow_;
  // Real clock: the reading at realAnchor_, and the rate since then.
  std::uint64_t anchorMs_;
  std::chrono::steady_clock::time_point realAnchor_;
  std::uint32_t rateNum_ = 1, rateDen_ = 1;
};

}  // namespace host
