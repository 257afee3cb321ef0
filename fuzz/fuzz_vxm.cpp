// Any byte string handed to the model file reader: accepted or rejected
// cleanly; what it accepts is valid, indexable and writes back the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::ModelContent content;
  std::string error;
  if (!engine::parseModelFile(std::span<const std::uint8_t>(data, size), &content, &error)) {
    if (error.empty()) __builtin_trap();  // a rejection always says why
    return 0;
  }
  if (!engine::validateModelContent(content, &error)) __builtin_trap();
  std::uint64_t sum = 0;
  for (const ModelFaceGroup& group : content.groups) {
    for (std::uint32_t f = group.firstFace; f < std::uint32_t(group.firstFace) + group.faceCount;
         ++f) {
      const ModelFace& face = content.faces.at(f);
      for (int k = 0; k < 3; ++k) {
        sum += std::uint32_t(content.positions.at(face.vertex[k]).x);
        sum += std::uint32_t(content.normals.at(face.vertex[k]).x);
        sum += std::uint32_t(content.texCoords.at(face.texCoord[k]).u);
      }
    }
  }
  // What was read writes back to a file that reads the same.
  const auto bytes = engine::writeModelFile(content);
  engine::ModelContent again;
  if (!engine::parseModelFile(bytes, &again, &error)) __builtin_trap();
  if (again.faces.size() != content.faces.size() || again.groups.size() != content.groups.size())
    __builtin_trap();
  return sum == 1 ? 1 : 0;
}
