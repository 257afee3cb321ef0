// Shared by the model tests: a small valid model file and byte patching.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model_file.h"

namespace model_test {

// A tetrahedron in two groups (one own-coloured, one in the engine's
// material), with texture coordinates: small enough to damage by hand.
engine::ModelContent tetrahedron();

inline std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void putU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Header fields and section offsets, as docs/vxm-format.md lays them out.
enum HeaderField : std::size_t {
  kFileSize = 8,
  kVertexCount = 12,
  kTexCoordCount = 16,
  kFaceCount = 20,
  kGroupCount = 24,
  kPositionsOffset = 32,
  kNormalsOffset = 36,
  kTexCoordsOffset = 40,
  kFacesOffset = 44,
  kGroupsOffset = 48,
};

}  // namespace model_test
