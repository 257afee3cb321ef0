// Vertex lighting in eye space from the diffuse light (0) and the specular
// light (1). Light directions (16384 = 1.0) point the way the light travels,
// so (0, 0, 16384) lights the faces turned to the viewer. Per lighting mode:
//   DIFFUSED                      material x diffuse term (white light)
//   COLOR_DIFFUSED                material x diffuse term x light 0's colour
//   DIFFUSED_COLOR_SPECULAR       material x diffuse term + light 1's colour x
//                                 specular term along light 0's direction
//   COLOR_DIFFUSED_COLOR_SPECULAR material x diffuse term x light 0's colour +
//                                 light 1's colour x specular term along
//                                 light 1's own direction
// The specular term is Blinn's (n . h)^(1 + shininess / 4) for a viewer
// looking down +Z; the material's emissive value is added to every channel.
#pragma once

#include <cstdint>

#include "render_state.h"

namespace engine {

// A vertex's light, independent of the colour it is applied to.
struct LightTerms {
  std::uint32_t diffuse[3];   // multiplier per channel, 256 = 1.0
  std::uint32_t specular[3];  // added per channel, 0..255
};

class LightingStage {
 public:
  // Takes the lights, mode and material of the state (once per call).
  void begin(const RenderState& state);
  // n: unit eye-space normal, 16384 = 1.0.
  LightTerms terms(const std::int32_t n[3]) const;
  void apply(const LightTerms& t, const Color& base, std::uint8_t* r, std::uint8_t* g,
             std::uint8_t* b) const {
    const std::uint32_t c[3] = {base.r, base.g, base.b};
    std::uint8_t* out[3] = {r, g, b};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = ((c[k] * t.diffuse[k]) >> 8) + t.specular[k] + emissive_;
      *out[k] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
  const Color& material() const { return material_; }

 private:
  std::int32_t mode_ = DIFFUSED;
  bool hasDiffuse_ = false, hasSpecular_ = false;
  std::int32_t diffuseDir_[3] = {0, 0, 0};  // towards the light, 16384 = 1.0
  std::int32_t half_[3] = {0, 0, 0};        // Blinn half vector
  std::uint32_t diffuseColour_[3] = {256, 256, 256};
  std::uint32_t specularColour_[3] = {0, 0, 0};
  std::uint32_t exponent_ = 1;
  std::uint32_t emissive_ = 0;
  Color material_{255, 255, 255, 255};
};

}  // namespace engine
