// The 565 pixel a fragment writes: its colour bytes, modulated by or
// replaced with its texel, blended over the old pixel when blending. Both
// rasteriser paths' scalar spans write their pixels through it (always
// inlined: a call per pixel costs the short textured spans 2-3 %).
#pragma once

#include <cstdint>

#include "blending.h"
#include "frame_types.h"
#include "texture_sampler.h"

namespace engine {

template <Texturing kTex, bool kBlend, bool kMask>
[[gnu::always_inline]] inline std::uint16_t fragmentColour(const TextureSampler& sampler, std::int32_t su,
                                                        std::int32_t sv, std::uint32_t cr, std::uint32_t cg,
                                                        std::uint32_t cb, std::uint32_t ca, std::uint16_t old) {
  std::uint32_t outR = cr, outG = cg, outB = cb;
  if constexpr (kTex == Texturing::kReplace) {
    if constexpr (kBlend) {
      const std::uint32_t t = kMask ? sampler.repeatRgb(su, sv) : sampler.rgb(su, sv);
      outR = t >> 16; outG = (t >> 8) & 255; outB = t & 255;
    } else {
      return kMask ? sampler.repeatRgb565(su, sv) : sampler.rgb565(su, sv);
    }
  } else if constexpr (kTex != Texturing::kNone) {
    const std::uint32_t t = kMask ? sampler.repeatRgb(su, sv) : sampler.rgb(su, sv);
    if constexpr (kTex == Texturing::kModulateFast) {
      outR = ((t >> 16) * cr) >> 8; outG = (((t >> 8) & 255) * cg) >> 8; outB = ((t & 255) * cb) >> 8;
    } else {
      outR = mulByte(t >> 16, cr); outG = mulByte((t >> 8) & 255, cg); outB = mulByte(t & 255, cb);
    }
  }
  if constexpr (kBlend) {
    return blend565(old, outR, outG, outB, ca);
  } else {
    (void)ca;
    (void)old;
    return pack565(outR, outG, outB);
  }
}

}  // namespace engine
