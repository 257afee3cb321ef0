/*
 * Holds the fixed table of built-in models; a new row is enough to make its name both selectable
 * and listed.
 */
#include "model_generators.h"

namespace vxm {
namespace {

constexpr ModelGenerator kGenerators[] = {
    {"ladybug", "a ladybug: red elytra with black spots, head, legs, antennae", generateLadybug},
    {"sphere", "a smooth UV sphere, radius 640, in the engine's material", generateSphere},
    {"field2", "a flat textured field of 8 x 8 quads, seen as a floor", generateField},
};

}  // namespace

std::span<const ModelGenerator> modelGenerators() { return kGenerators; }

// The match is exact and case-sensitive, and the pointer refers to the static table, so callers
// must not free it.
const ModelGenerator* findModelGenerator(const std::string& name) {
  for (const ModelGenerator& g : kGenerators)
    if (name == g.name) return &g;
  return nullptr;
}

}  // namespace vxm
