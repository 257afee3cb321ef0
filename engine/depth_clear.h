// Zeroes rows of the depth buffer with vector stores of the processor's
// widest SIMD target: glibc's memset takes `rep stosb` for rows over 2 KB,
// which was slower here for the 5 KB rows of 1280 x 720 (and which
// callgrind counts once per byte, hiding the frame's real instruction count).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Sets `width` values from `first`, and as many in each of the `rows - 1`
// rows after it (`pitch` values apart), to 0.
void clearDepthRows(std::uint32_t* first, std::size_t pitch, std::size_t width, std::size_t rows);

}  // namespace engine
