// Times a frame function: a few warm-up frames, then the best of three
// runs of at least minSeconds each (or one run of exactly fixedFrames, for
// profiling with a reproducible amount of work). CPU time of the whole process counts
// (every thread a renderer may start), wall time is kept beside it.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>

namespace meshcompare {

struct FrameRate {
  double cpuFps = 0;
  double wallFps = 0;
  long frames = 0;
};

inline double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class Frame>
FrameRate timeFrames(Frame&& frame, double minSeconds, long fixedFrames = 0) {
  for (int i = 0; i < 3; ++i) frame();
  FrameRate best;
  for (int run = 0; run < (fixedFrames > 0 ? 1 : 3); ++run) {
    const double cpu0 = processSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    long n = 0;
    double cpu = 0;
    do {
      frame();
      ++n;
      cpu = processSeconds() - cpu0;
    } while (fixedFrames > 0 ? n < fixedFrames : (cpu < minSeconds || n < 3));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    if (n / cpu > best.cpuFps) best = FrameRate{n / cpu, n / wall, n};
  }
  return best;
}

}  // namespace meshcompare
