// The ".vxm" model file: parsing (every count, offset and index checked)
// and writing. The layout is described in docs/vxm-format.md.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../applet/platform/i3d_types.h"
#include "model_draw.h"

namespace engine {

// Limits the file format guarantees to the renderer and to ModelData.
inline constexpr std::uint32_t kVxmMaxVertices = 65536;   // 16-bit vertex indices
inline constexpr std::uint32_t kVxmMaxTexCoords = 65536;  // 16-bit texcoord indices
inline constexpr std::uint32_t kVxmMaxFaces = 65535;      // 16-bit firstFace/faceCount
inline constexpr std::uint32_t kVxmMaxGroups = 255;       // ModelData.groupCount is 8-bit
inline constexpr std::uint32_t kVxmMaxParts = 256;        // texture slots: part < 256
// Readers refuse a larger file unread: a model at every limit above packs
// into about 2.3 MiB; the rest leaves room for gaps between sections.
inline constexpr std::uint32_t kVxmMaxFileSize = 16u << 20;

inline constexpr std::uint16_t kVxmVersion = 1;
inline constexpr std::uint32_t kVxmHeaderSize = 64;

// A model as its file holds it.
struct ModelContent {
  std::vector<Vector> positions;        // 16.16 model space
  std::vector<VertexNormal> normals;    // one per position, 16384 = 1.0
  std::vector<ModelTexCoord> texCoords; // texels; at least one when there are faces
  std::vector<ModelFace> faces;
  std::vector<ModelFaceGroup> groups;

  // Texture slots the groups use: highest part + 1 (0 without groups).
  std::uint32_t partCount() const;
};

// Parses a whole file. False with *error naming the problem (no partial
// content is left in *out on failure).
bool parseModelFile(std::span<const std::uint8_t> bytes, ModelContent* out, std::string* error);

// Checks the content against the same rules the parser applies, so that a
// file written from it parses back. False with *error on the first fault.
bool validateModelContent(const ModelContent& content, std::string* error);

// Serialises valid content (check it with validateModelContent first).
std::vector<std::uint8_t> writeModelFile(const ModelContent& content);

}  // namespace engine
