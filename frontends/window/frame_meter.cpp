/*
 * Adds up frames and busy time and turns them into three lines of text once a period is over.
 * start() has to open the first period; turn() feeds it, and roll() closes it and opens the next.
 */
#include "frontends/window/frame_meter.h"

#include <cstdio>
#include <cstring>

namespace frontends {

void FrameMeter::start(std::uint32_t nowMs) {
  periodStart_ = nowMs;
  frames_ = 0;
  busySeconds_ = 0;
}

void FrameMeter::turn(std::uint64_t framesBefore, std::uint64_t framesAfter, double seconds) {
  // A turn that started no frame adds no time either, so idle turns don't raise the time per
  // frame.
  if (framesAfter <= framesBefore) return;
  frames_ += framesAfter - framesBefore;
  busySeconds_ += seconds;
}

bool FrameMeter::roll(std::uint32_t nowMs, std::size_t triangles) {
  const std::uint32_t elapsed = nowMs - periodStart_;
  if (elapsed < kPeriodMs) return false;
  // Zeroed so that the bytes after each terminator are equal in the memcmp below.
  char next[3][32] = {};
  std::snprintf(next[0], sizeof next[0], "fps %.0f",
                static_cast<double>(frames_) * 1000.0 / static_cast<double>(elapsed));
  if (frames_ > 0) {
    std::snprintf(next[1], sizeof next[1], "frame %.2f ms",
                  busySeconds_ * 1000.0 / static_cast<double>(frames_));
  } else {
    std::snprintf(next[1], sizeof next[1], "frame - ms");
  }
  std::snprintf(next[2], sizeof next[2], "tris %zu", triangles);
  start(nowMs);
  if (std::memcmp(next, lines_, sizeof lines_) == 0) return false;
  std::memcpy(lines_, next, sizeof lines_);
  return true;
}

std::uint32_t FrameMeter::msUntilRoll(std::uint32_t nowMs) const {
  const std::uint32_t elapsed = nowMs - periodStart_;
  return elapsed >= kPeriodMs ? 0 : kPeriodMs - elapsed;
}

}  // namespace frontends
