// How much one recording may hold before it stops by itself (the file
// stays valid): 10000 frames, 100 s of pictures changing every 10 ms, and
// 256 MiB.
#pragma once

#include <cstdint>

namespace recording {

struct Limits {
  std::uint32_t maxFrames = 10000;
  std::uint64_t maxBytes = std::uint64_t{256} << 20;
};
constexpr Limits kDefaultLimits{};

}  // namespace recording
