#include "lighting.h"

#include "fixed_math.h"

namespace engine {
namespace {

// (x / 16384)^e * 16384 by squaring.
std::int64_t powerFixed(std::int64_t x, std::uint32_t e) {
  std::int64_t result = kNormalOne;
  while (e != 0) {
    if (e & 1) result = (result * x) >> kNormalShift;
    x = (x * x) >> kNormalShift;
    e >>= 1;
  }
  return result;
}

std::int64_t dot(const std::int32_t a[3], const std::int32_t b[3]) {
  return (std::int64_t{a[0]} * b[0] + std::int64_t{a[1]} * b[1] + std::int64_t{a[2]} * b[2]) >>
         kNormalShift;
}

}  // namespace

void LightingStage::begin(const RenderState& s) {
  mode_ = s.lightingMode;
  material_ = s.material.color;
  emissive_ = s.material.emissive;
  exponent_ = 1u + s.material.shininess / 4u;
  const Light& d = s.lights[LIGHT_DIFFUSED];
  const Light& p = s.lights[LIGHT_SPECULAR];
  std::int32_t l[3];
  hasDiffuse_ = normalize3(-std::int64_t{d.direction.x}, -std::int64_t{d.direction.y},
                           -std::int64_t{d.direction.z}, kNormalOne, &l[0], &l[1], &l[2]);
  if (hasDiffuse_) {
    diffuseDir_[0] = l[0]; diffuseDir_[1] = l[1]; diffuseDir_[2] = l[2];
  }
  const bool colouredDiffuse = mode_ == COLOR_DIFFUSED || mode_ == COLOR_DIFFUSED_COLOR_SPECULAR;
  const std::uint8_t dc[3] = {d.color.r, d.color.g, d.color.b};
  for (int k = 0; k < 3; ++k) diffuseColour_[k] = colouredDiffuse ? dc[k] + (dc[k] >> 7) : 256;

  const bool specular = mode_ == DIFFUSED_COLOR_SPECULAR || mode_ == COLOR_DIFFUSED_COLOR_SPECULAR;
  hasSpecular_ = false;
  if (specular) {
    const Vector& sd = mode_ == COLOR_DIFFUSED_COLOR_SPECULAR ? p.direction : d.direction;
    std::int32_t ls[3];
    if (normalize3(-std::int64_t{sd.x}, -std::int64_t{sd.y}, -std::int64_t{sd.z}, kNormalOne,
                   &ls[0], &ls[1], &ls[2])) {
      // Half way between the light and the viewer (0, 0, -1).
      hasSpecular_ = normalize3(ls[0], ls[1], std::int64_t{ls[2]} - kNormalOne, kNormalOne,
                                &half_[0], &half_[1], &half_[2]);
    }
  }
  const std::uint8_t sc[3] = {p.color.r, p.color.g, p.color.b};
  for (int k = 0; k < 3; ++k) specularColour_[k] = sc[k];
}

LightTerms LightingStage::terms(const std::int32_t n[3]) const {
  LightTerms t{};
  if (hasDiffuse_) {
    std::int64_t kd = dot(n, diffuseDir_);
    if (kd < 0) kd = 0;
    if (kd > kNormalOne) kd = kNormalOne;
    const std::uint32_t kd256 = static_cast<std::uint32_t>((kd * 256 + kNormalOne / 2) >> kNormalShift);
    for (int k = 0; k < 3; ++k) t.diffuse[k] = (kd256 * diffuseColour_[k]) >> 8;
  }
  if (hasSpecular_) {
    std::int64_t ks = dot(n, half_);
    if (ks > 0) {
      if (ks > kNormalOne) ks = kNormalOne;
      const std::int64_t s = powerFixed(ks, exponent_);
      for (int k = 0; k < 3; ++k) {
        t.specular[k] = static_cast<std::uint32_t>((s * specularColour_[k]) >> kNormalShift);
      }
    }
  }
  return t;
}

}  // namespace engine
