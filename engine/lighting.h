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
// The power is looked up in a table kept for the material's exponent and
// filled as values are first needed, so a frame pays for it only once per
// distinct n . h and not at all once the table is warm.
#pragma once

#include <bit>
#include <cstdint>

#include "fixed_math.h"
#include "render_state.h"

namespace engine {

class LightingStage {
 public:
  // Takes the lights, mode and material of the state (once per call).
  void begin(const RenderState& state);
  const Color& material() const { return material_; }

  // The colours come from tables: what a normal n (unit, eye space,
  // 16384 = 1.0) contributes is reduced to two numbers (the diffuse factor
  // kd256, 0..256, and n . h, 0..16384, 0 without a highlight); the diffuse
  // part on a base colour, ((base x ((kd256 x light) >> 8)) >> 8), is a table
  // by kd256 and the specular part, (power x specular colour) >> 14, a table
  // by n . h, each channel in 10 bits of one word (r | g << 10 | b << 20), so
  // their sum with the emissive value cannot carry between channels before
  // each is clamped to 255.
  struct LightKey {
    std::uint32_t kd256, ks;
  };
  LightKey key(const std::int32_t* n) const {
    LightKey k{0, 0};
    if (n == nullptr) return k;
    if (hasDiffuse_) {
      std::int64_t kd = dot(n, diffuseDir_);
      kd = kd < 0 ? 0 : (kd > kNormalOne ? kNormalOne : kd);
      k.kd256 = static_cast<std::uint32_t>((kd * 256 + kNormalOne / 2) >> kNormalShift);
    }
    if (hasSpecular_) {
      const std::int64_t ks = dot(n, half_);
      k.ks = static_cast<std::uint32_t>(ks < 0 ? 0 : (ks > kNormalOne ? kNormalOne : ks));
    }
    return k;
  }
  // key()'s directions, zero where the lighting has none (a zero direction
  // gives key()'s zero too): for lanes that make the same keys.
  void keyDirections(std::int32_t diffuse[3], std::int32_t half[3]) const {
    for (int k = 0; k < 3; ++k) {
      diffuse[k] = hasDiffuse_ ? diffuseDir_[k] : 0;
      half[k] = hasSpecular_ ? half_[k] : 0;
    }
  }
  // The diffuse table for base (kept while base and the light colour stay).
  const std::uint32_t* diffuseTable(const Color& base);
  std::uint32_t shadePacked(const std::uint32_t* diffuse, LightKey k) const {
    return shadeLit(diffuse, k.kd256, lightPacked(k.ks));
  }
  // shadePacked() in two steps, for a vertex lit once and then coloured on
  // each group's base: lightPacked() is the part that does not depend on
  // the base (the specular word for n . h = ks, with the emissive value),
  // shadeLit() adds the base's diffuse part to it.
  std::uint32_t lightPacked(std::uint32_t ks) const {
    std::uint32_t s = specularPacked_[ks];
    if (s == kUnsetPacked) s = specularPacked_[ks] = computeSpecularPacked(ks);
    return s + emissivePacked_;
  }
  static std::uint32_t shadeLit(const std::uint32_t* diffuse, std::uint32_t kd256, std::uint32_t light) {
    return diffuse[kd256] + light;
  }
  // shadePacked()'s tables for lanes (the specular one filled as used).
  const std::uint32_t* specularTable() const { return specularPacked_; }
  static constexpr std::uint32_t unsetSpecular() { return kUnsetPacked; }
  std::uint32_t emissivePacked() const { return emissivePacked_; }
  // A shaded colour and an alpha (alphaByte: the alpha << 24) as the four
  // bytes r, g, b, a in memory order, made in a register: written with one
  // store, a copy of the four bytes can then be forwarded from it (four byte
  // stores could not).
  static std::uint32_t rgbaBytes(std::uint32_t v, std::uint32_t alphaByte) {
    static_assert(std::endian::native == std::endian::little);
    return channel(v, 0) | channel(v, 10) << 8 | channel(v, 20) << 16 | alphaByte;
  }
  static void store(std::uint32_t v, std::uint8_t* r, std::uint8_t* g, std::uint8_t* b) {
    *r = static_cast<std::uint8_t>(channel(v, 0));
    *g = static_cast<std::uint8_t>(channel(v, 10));
    *b = static_cast<std::uint8_t>(channel(v, 20));
  }

 private:
  // One of a packed colour's 10-bit sums (blue, the top one, takes every
  // bit above), clamped to a byte.
  static std::uint32_t channel(std::uint32_t v, int shift) {
    const std::uint32_t c = shift == 20 ? v >> 20 : (v >> shift) & 1023;
    return c > 255 ? 255 : c;
  }
  static constexpr std::uint32_t kUnsetPacked = 0xFFFFFFFF;
  std::uint32_t computeSpecularPacked(std::uint32_t ks) const;
  static std::int64_t dot(const std::int32_t a[3], const std::int32_t b[3]) {
    return (std::int64_t{a[0]} * b[0] + std::int64_t{a[1]} * b[1] + std::int64_t{a[2]} * b[2]) >>
           kNormalShift;
  }
  static constexpr std::uint16_t kUnset = 0xFFFF;  // powers are at most 16384
  std::uint32_t specularPower(std::int64_t ks) const {
    std::uint32_t s = power_[ks];
    if (s == kUnset) s = power_[ks] = computePower(ks);
    return s;
  }
  std::uint16_t computePower(std::int64_t ks) const;

  std::int32_t mode_ = DIFFUSED;
  bool hasDiffuse_ = false, hasSpecular_ = false;
  std::int32_t diffuseDir_[3] = {0, 0, 0};  // towards the light, 16384 = 1.0
  std::int32_t half_[3] = {0, 0, 0};        // Blinn half vector
  std::uint32_t diffuseColour_[3] = {256, 256, 256};
  std::uint32_t specularColour_[3] = {0, 0, 0};
  std::uint32_t exponent_ = 1;
  std::uint32_t emissive_ = 0;
  Color material_{255, 255, 255, 255};
  // (ks / 16384)^exponent_ * 16384 by ks, for powerExponent_ (0: none yet).
  mutable std::uint16_t power_[16385];
  std::uint32_t powerExponent_ = 0;
  // Specular part by n . h, for tableExponent_ and tableSpecular_.
  mutable std::uint32_t specularPacked_[16385];
  std::uint32_t tableExponent_ = 0;
  std::uint32_t tableSpecular_[3] = {0, 0, 0};
  std::uint32_t emissivePacked_ = 0;
  // Diffuse parts by kd256 for the last few base colours (models colour
  // their groups in turn), each for its base and light colour.
  struct DiffuseTable {
    bool valid = false;
    Color base{0, 0, 0, 0};
    std::uint32_t light[3] = {0, 0, 0};
    std::uint32_t packed[257];
  };
  static constexpr int kDiffuseTables = 8;
  DiffuseTable diffuseTables_[kDiffuseTables];
  int nextDiffuseTable_ = 0;
};

}  // namespace engine
