/*
 * Turns the state's lights and material into the directions, colours and lookup tables that vertex
 * shading reads. begin() has to run first for each new state: it sets the directions and colours,
 * and marks the power and specular entries unset when what they were made for changes. Those
 * entries are then computed one n . h at a time on first use, while diffuseTable() builds a whole
 * table per base colour.
 */
#include "lighting.h"

#include "fixed_math.h"

namespace engine {
namespace {

// (x / 16384)^e * 16384 by squaring.
std::int64_t powerFixed(std::int64_t x, std::uint32_t e) {
  // Starts at 1.0, so e = 0 gives 16384. With x = 8192 and e = 3, result goes to 8192, then (8192
  // x 4096) >> 14 = 2048, an eighth.
  std::int64_t result = kNormalOne;
  while (e != 0) {
    if (e & 1) result = (result * x) >> kNormalShift;
    x = (x * x) >> kNormalShift;
    e >>= 1;
  }
  return result;
}

}  // namespace

std::uint16_t LightingStage::computePower(std::int64_t ks) const {
  // A ks of 0..16384 cannot give a power above 16384, so the cast loses nothing and the value
  // never equals kUnset.
  return static_cast<std::uint16_t>(powerFixed(ks, exponent_));
}

std::uint32_t LightingStage::computeSpecularPacked(std::uint32_t ks) const {
  if (ks == 0) return 0;  // no highlight for n . h <= 0
  const std::int64_t p = specularPower(ks);
  std::uint32_t packed = 0;
  for (int k = 0; k < 3; ++k) {
    packed |= static_cast<std::uint32_t>((p * specularColour_[k]) >> kNormalShift) << (10 * k);
  }
  return packed;
}

const std::uint32_t* LightingStage::diffuseTable(const Color& base) {
  for (const DiffuseTable& t : diffuseTables_) {
    if (t.valid && t.base.r == base.r && t.base.g == base.g && t.base.b == base.b &&
        t.light[0] == diffuseColour_[0] && t.light[1] == diffuseColour_[1] && t.light[2] == diffuseColour_[2]) {
      return t.packed;
    }
  }
  // Slots are reused in turn, so a returned table is overwritten by the eighth miss after the one
  // that built it.
  DiffuseTable& t = diffuseTables_[nextDiffuseTable_];
  nextDiffuseTable_ = (nextDiffuseTable_ + 1) % kDiffuseTables;
  const std::uint32_t c[3] = {base.r, base.g, base.b};
  for (std::uint32_t kd = 0; kd <= 256; ++kd) {
    std::uint32_t packed = 0;
    for (int k = 0; k < 3; ++k) packed |= ((c[k] * ((kd * diffuseColour_[k]) >> 8)) >> 8) << (10 * k);
    t.packed[kd] = packed;
  }
  t.base = base;
  for (int k = 0; k < 3; ++k) t.light[k] = diffuseColour_[k];
  t.valid = true;
  return t.packed;
}

void LightingStage::begin(const RenderState& s) {
  mode_ = s.lightingMode;
  material_ = s.material.color;
  emissive_ = s.material.emissive;
  // At least 1, so it differs from the initial powerExponent_ of 0 and the first call marks the
  // uninitialised table unset.
  exponent_ = 1u + s.material.shininess / 4u;
  if (exponent_ != powerExponent_) {
    for (std::uint16_t& p : power_) p = kUnset;
    powerExponent_ = exponent_;
  }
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
  // Stretches 255 to 256 so that full colour is exactly 1.0 under the table's >> 8; 127 stays 127.
  for (int k = 0; k < 3; ++k) diffuseColour_[k] = colouredDiffuse ? dc[k] + (dc[k] >> 7) : 256;

  const bool specular = mode_ == DIFFUSED_COLOR_SPECULAR || mode_ == COLOR_DIFFUSED_COLOR_SPECULAR;
  hasSpecular_ = false;
  if (specular) {
    const Vector& sd = mode_ == COLOR_DIFFUSED_COLOR_SPECULAR ? p.direction : d.direction;
    std::int32_t ls[3];
    // A light straight from behind, ls = (0, 0, 16384), cancels the viewer's term below; the zero
    // vector cannot be normalised, so there is no highlight.
    if (normalize3(-std::int64_t{sd.x}, -std::int64_t{sd.y}, -std::int64_t{sd.z}, kNormalOne,
                   &ls[0], &ls[1], &ls[2])) {
      // Half way between the light and the viewer (0, 0, -1).
      hasSpecular_ = normalize3(ls[0], ls[1], std::int64_t{ls[2]} - kNormalOne, kNormalOne,
                                &half_[0], &half_[1], &half_[2]);
    }
  }
  const std::uint8_t sc[3] = {p.color.r, p.color.g, p.color.b};
  for (int k = 0; k < 3; ++k) specularColour_[k] = sc[k];
  if (tableExponent_ != exponent_ || tableSpecular_[0] != sc[0] || tableSpecular_[1] != sc[1] ||
      tableSpecular_[2] != sc[2]) {
    for (std::uint32_t& v : specularPacked_) v = kUnsetPacked;
    tableExponent_ = exponent_;
    for (int k = 0; k < 3; ++k) tableSpecular_[k] = sc[k];
  }
  emissivePacked_ = emissive_ | (emissive_ << 10) | (emissive_ << 20);
}

}  // namespace engine
