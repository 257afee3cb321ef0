// Perspective-correct texture coordinates along a span, in segments: exact
// at both ends of a segment (one division each for u and v), stepped linearly
// in between. A segment is as long as the chord stays within kChordError of
// the true curve, up to kLongestSegment pixels, so the sampled coordinate is
// never more than that from the exact one, wherever the texture is minified.
// Both rasteriser paths use this one rule, so they agree bit for bit.
#pragma once

#include <cstdint>

#include "fixed_math.h"

namespace engine {

inline constexpr int kLongestSegment = 16;
// Largest distance between chord and curve, 16.16 texels (1/32 texel).
inline constexpr std::int64_t kChordError = 1 << 11;

// The interpolants at one pixel: u and v relative to the triangle's first
// vertex, times a normalised 1/Z (uz, vz), and that 1/Z (wn), each with
// `frac` extra fraction bits; and their steps per pixel.
struct PerspectivePlanes {
  std::int64_t uz, vz, wn;
  std::int64_t uzStep, vzStep, wnStep;
  std::int32_t u0, v0;  // the first vertex's u, v (16.16 texels)
};

// A segment's start and its step per pixel, 16.16 texels.
struct PerspectiveSegment {
  std::int64_t u, v, uStep, vStep;
  std::int64_t length;  // pixels, at least 1
};

// numer / den for 0 < den < 2^31 and a quotient known to fit int32: the
// 32-bit division, which here takes two thirds of the 64-bit one's time.
[[gnu::always_inline]] inline std::int64_t divideToInt32(std::int64_t numer, std::int64_t den) {
#if defined(__GNUC__) && defined(__x86_64__)
  std::int32_t q, r;
  asm("idivl %4"
      : "=a"(q), "=d"(r)
      : "a"(static_cast<std::uint32_t>(numer)), "d"(static_cast<std::uint32_t>(static_cast<std::uint64_t>(numer) >> 32)),
        "r"(static_cast<std::int32_t>(den))
      : "cc");
  return q;
#else
  return numer / den;
#endif
}

template <int kFrac>
[[gnu::always_inline]] inline std::int32_t perspectiveCoord(std::int64_t numer, std::int64_t wn,
                                                            std::int32_t origin) {
  const std::int64_t den = wn >> kFrac;
  if (den <= 0) return origin;
  return clampToInt32(origin + numer / den);
}

// Whether pixels 0 .. count-1 of the planes all have 1/Z above zero and
// under 2^31 (after the shift) and coordinates inside int32, so
// perspectiveCoord neither tests nor clamps there and divideToInt32 divides. Along the pixels the numerators and 1/Z are
// linear, so |numer| is largest and 1/Z smallest at an end: the ends bound
// every quotient between them.
template <int kFrac>
[[gnu::always_inline]] inline bool perspectiveInRange(const PerspectivePlanes& p, std::int64_t count) {
  const std::int64_t last = count - 1;
  const std::int64_t w0 = p.wn >> kFrac, w1 = (p.wn + p.wnStep * last) >> kFrac;
  const std::int64_t wmin = w0 < w1 ? w0 : w1, wmax = w0 < w1 ? w1 : w0;
  if (wmin <= 0 || wmax > INT32_MAX) return false;
  auto fits = [&](std::int64_t n0, std::int64_t step, std::int32_t origin) {
    const std::int64_t n1 = n0 + step * last;
    const std::uint64_t a0 = n0 < 0 ? 0 - static_cast<std::uint64_t>(n0) : static_cast<std::uint64_t>(n0);
    const std::uint64_t a1 = n1 < 0 ? 0 - static_cast<std::uint64_t>(n1) : static_cast<std::uint64_t>(n1);
    // The largest quotient |numer| / wmin, floored, may be at most the
    // room l left by the origin: floor(a / wmin) <= l exactly when
    // a < (l + 1) wmin, a product (under 2^62) in place of a 64-bit division.
    // l + 1 = 2^31 - origin for origin >= 0, 2^31 + origin + 1 below.
    const std::uint64_t room1 = (std::uint64_t{1} << 31) - static_cast<std::uint32_t>(origin ^ (origin >> 31));
    return (a0 > a1 ? a0 : a1) < room1 * static_cast<std::uint64_t>(wmin);
  };
  return fits(p.uz, p.uzStep, p.u0) && fits(p.vz, p.vzStep, p.v0);
}

// The segment that starts at the planes' pixel, at most `remaining` pixels.
// Both ends lie inside the triangle, where 1/Z is positive. kInRange: the
// planes are perspectiveInRange over these pixels (the same segment,
// without the tests). kLongestByProduct: a segment of the longest length
// divides its steps by a constant (fewer cycles, a few more instructions).
template <int kFrac, bool kInRange = false, bool kLongestByProduct = false>
[[gnu::always_inline]] inline PerspectiveSegment perspectiveSegment(const PerspectivePlanes& p,
                                                                    std::int64_t remaining) {
  auto coord = [](std::int64_t numer, std::int64_t wn, std::int32_t origin) -> std::int64_t {
    if constexpr (kInRange) {
      return origin + divideToInt32(numer, wn >> kFrac);
    } else {
      return perspectiveCoord<kFrac>(numer, wn, origin);
    }
  };
  PerspectiveSegment s;
  s.u = coord(p.uz, p.wn, p.u0);
  s.v = coord(p.vz, p.wn, p.v0);
  s.uStep = s.vStep = 0;
  std::int64_t last = (remaining < kLongestSegment ? remaining : kLongestSegment) - 1;
  const std::int64_t w0 = p.wn >> kFrac;
  while (last > 0) {
    const std::int64_t wn = p.wn + p.wnStep * last;
    const std::int64_t eu = coord(p.uz + p.uzStep * last, wn, p.u0);
    const std::int64_t ev = coord(p.vz + p.vzStep * last, wn, p.v0);
    const std::int64_t du = eu - s.u, dv = ev - s.v;
    // Between exact ends the chord is off the curve by at most
    // |du| |dw| / (4 min(w)), w the 1/Z at the ends.
    const std::int64_t w1 = wn >> kFrac;
    // |du|, |dv| < 2^32 and 1/Z < 2^29 inside the triangle: 64 bits hold it.
    const std::uint64_t au = static_cast<std::uint64_t>(du < 0 ? -du : du);
    const std::uint64_t av = static_cast<std::uint64_t>(dv < 0 ? -dv : dv);
    const std::uint64_t dw = static_cast<std::uint64_t>(w1 > w0 ? w1 - w0 : w0 - w1);
    const std::uint64_t wmin = static_cast<std::uint64_t>(w1 < w0 ? w1 : w0);
    if (last == 1 || (au > av ? au : av) * dw <= static_cast<std::uint64_t>(4 * kChordError) * wmin) {
      if (kLongestByProduct && last == kLongestSegment - 1) {
        // The common segment of a magnified texture: a constant divisor,
        // which the compiler divides by with a product.
        s.uStep = du / (kLongestSegment - 1);
        s.vStep = dv / (kLongestSegment - 1);
      } else {
        s.uStep = du / last;
        s.vStep = dv / last;
      }
      break;
    }
    last /= 2;  // halves the chord's error about fourfold
  }
  s.length = last + 1;
  return s;
}

// perspectiveSegment<kFrac, true>'s segment, found with fewer divisions:
// a try of more than `likely` pixels (the caller's guess, such as the last
// segment's length) is first tested for a failure that needs no division.
// With q0 the start's quotient and D = n1 - q0 w1 at the try's end,
// |du| > |D| / w1 - 1, so (|D| - w1) dw >= 4 kChordError wmin w1 proves that
// the chord test fails. Inside the triangle 1/Z < 2^29 and |q0| < 2^31, so D
// fits 64 bits and the products 128.
template <int kFrac>
[[gnu::always_inline]] inline PerspectiveSegment perspectiveSegmentInRange(const PerspectivePlanes& p,
                                                                           std::int64_t remaining,
                                                                           std::int64_t likely) {
  const std::int64_t w0 = p.wn >> kFrac;
  const std::int64_t qu = divideToInt32(p.uz, w0), qv = divideToInt32(p.vz, w0);
  PerspectiveSegment s;
  s.u = p.u0 + qu;
  s.v = p.v0 + qv;
  s.uStep = s.vStep = 0;
  std::int64_t last = (remaining < kLongestSegment ? remaining : kLongestSegment) - 1;
  while (last > 0) {
    const std::int64_t w1 = (p.wn + p.wnStep * last) >> kFrac;
    const std::int64_t nu = p.uz + p.uzStep * last, nv = p.vz + p.vzStep * last;
    const std::uint64_t dw = static_cast<std::uint64_t>(w1 > w0 ? w1 - w0 : w0 - w1);
    const std::uint64_t wmin = static_cast<std::uint64_t>(w1 < w0 ? w1 : w0);
    if (last >= likely && last > 1) {
      const std::int64_t du = nu - qu * w1, dv = nv - qv * w1;
      const std::uint64_t au = static_cast<std::uint64_t>(du < 0 ? -du : du);
      const std::uint64_t av = static_cast<std::uint64_t>(dv < 0 ? -dv : dv);
      const std::uint64_t a = au > av ? au : av;
      const std::uint64_t w1u = static_cast<std::uint64_t>(w1);
      static_assert(4 * kChordError == 1 << 13);
      if (a > w1u && static_cast<unsigned __int128>(a - w1u) * dw >=
                         static_cast<unsigned __int128>(wmin * w1u) << 13) {
        last /= 2;
        continue;
      }
    }
    const std::int64_t du = divideToInt32(nu, w1) - qu, dv = divideToInt32(nv, w1) - qv;
    const std::uint64_t au = static_cast<std::uint64_t>(du < 0 ? -du : du);
    const std::uint64_t av = static_cast<std::uint64_t>(dv < 0 ? -dv : dv);
    if (last == 1 || (au > av ? au : av) * dw <= static_cast<std::uint64_t>(4 * kChordError) * wmin) {
      // |du| < 2^32 (two int32 quotients), so for 2 <= last the step fits
      // int32 and the 32-bit division takes it: fewer instructions than
      // the product by a reciprocal, in a path bound by instructions.
      s.uStep = last == 1 ? du : divideToInt32(du, last);
      s.vStep = last == 1 ? dv : divideToInt32(dv, last);
      break;
    }
    last /= 2;
  }
  s.length = last + 1;
  return s;
}

}  // namespace engine
