// The overlay's figures, gathered by the window over one second of real
// time: frames the applet started per second, the real time of the event
// loop turns that started them (the applet's frame callback, the engine's
// vertex work and rasterisation) per frame, and the triangles in the
// engine's last frame. Nothing here touches the engine's per-frame path:
// the window times its own calls into the handset.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frontends {

class FrameMeter {
 public:
  static constexpr std::uint32_t kPeriodMs = 1000;

  void start(std::uint32_t nowMs);
  // One call into the handset that took seconds of real time, with the
  // handset's frame count before and after it.
  void turn(std::uint64_t framesBefore, std::uint64_t framesAfter, double seconds);
  // At the end of a period: works out the figures and starts the next one.
  // True when the text changed.
  bool roll(std::uint32_t nowMs, std::size_t triangles);
  std::uint32_t msUntilRoll(std::uint32_t nowMs) const;

  // Three lines: "fps N", "frame T ms" ("-" without a frame), "tris N".
  const char* line(int i) const { return lines_[i]; }

 private:
  std::uint32_t periodStart_ = 0;
  std::uint64_t frames_ = 0;
  double busySeconds_ = 0;
  char lines_[3][32] = {"fps -", "frame - ms", "tris -"};
};

}  // namespace frontends
