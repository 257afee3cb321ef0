// Perspective-correct texture coordinates along a span, in segments: exact
// at both ends of a segment (one division each for u and v), stepped linearly
// in between. A span's segments are as long as its chords stay within
// kChordError of the true curve, up to kLongestSegment pixels, so the sampled
// coordinate is never more than that from the exact one, wherever the
// texture is minified. Both rasteriser paths use this one rule, so they
// agree bit for bit.
#pragma once

#include <cstdint>

#include "fixed_math.h"

namespace engine {

inline constexpr int kLongestSegment = 16;
// Largest distance between chord and curve, 16.16 texels (1/64 texel).
inline constexpr std::int64_t kChordError = 1 << 10;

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

// The magnitude of a numerator, exact for every int64.
[[gnu::always_inline]] inline std::uint64_t perspectiveMagnitude(std::int64_t n) {
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// Whether 1/Z (after the shift) between wmin and wmax, and numerators of u
// and v at most au and av in magnitude, keep every quotient inside int32
// with its origin: 1/Z above zero and under 2^31, and the largest quotient
// |numer| / wmin, floored, at most the room l the origin leaves. That is
// a < (l + 1) wmin exactly, a product (under 2^62) in place of a 64-bit
// division; l + 1 = 2^31 - origin for origin >= 0, 2^31 + origin + 1 below.
[[gnu::always_inline]] inline bool perspectiveBoundsInRange(std::int64_t wmin, std::int64_t wmax, std::uint64_t au,
                                                            std::uint64_t av, std::int32_t u0, std::int32_t v0) {
  if (wmin <= 0 || wmax > INT32_MAX) return false;
  auto fits = [&](std::uint64_t a, std::int32_t origin) {
    const std::uint64_t room1 = (std::uint64_t{1} << 31) - static_cast<std::uint32_t>(origin ^ (origin >> 31));
    return a < room1 * static_cast<std::uint64_t>(wmin);
  };
  return fits(au, u0) && fits(av, v0);
}

// Whether pixels 0 .. count-1 of the planes all have 1/Z above zero and
// under 2^31 (after the shift) and coordinates inside int32, so
// perspectiveCoord neither tests nor clamps there and divideToInt32
// divides. Along the pixels the numerators and 1/Z are linear, so |numer|
// is largest and 1/Z smallest at an end: the ends bound every quotient
// between them.
template <int kFrac>
[[gnu::always_inline]] inline bool perspectiveInRange(const PerspectivePlanes& p, std::int64_t count) {
  const std::int64_t last = count - 1;
  const std::int64_t w0 = p.wn >> kFrac, w1 = (p.wn + p.wnStep * last) >> kFrac;
  auto largest = [&](std::int64_t n0, std::int64_t step) {
    const std::uint64_t a0 = perspectiveMagnitude(n0), a1 = perspectiveMagnitude(n0 + step * last);
    return a0 > a1 ? a0 : a1;
  };
  return perspectiveBoundsInRange(w0 < w1 ? w0 : w1, w0 < w1 ? w1 : w0, largest(p.uz, p.uzStep),
                                  largest(p.vz, p.vzStep), p.u0, p.v0);
}

// The planes' values at the four corner pixels of a box.
struct PerspectiveCorners {
  std::int64_t wn[4], uz[4], vz[4];
};

// Whether every pixel of a box is perspectiveInRange, so every span inside
// it is: the planes are linear, so over the box 1/Z is least and each
// |numer| largest at a corner.
template <int kFrac>
inline bool perspectiveBoxInRange(const PerspectiveCorners& c, std::int32_t u0, std::int32_t v0) {
  std::int64_t wmin = INT64_MAX, wmax = INT64_MIN;
  std::uint64_t au = 0, av = 0;
  for (int k = 0; k < 4; ++k) {
    const std::int64_t w = c.wn[k] >> kFrac;
    wmin = w < wmin ? w : wmin;
    wmax = w > wmax ? w : wmax;
    const std::uint64_t u = perspectiveMagnitude(c.uz[k]), v = perspectiveMagnitude(c.vz[k]);
    au = u > au ? u : au;
    av = v > av ? v : av;
  }
  return perspectiveBoundsInRange(wmin, wmax, au, av, u0, v0);
}

// A coordinate at the planes' pixel: u0 + numer / (1/Z). kInRange: the
// span is perspectiveInRange, so the quotient fits int32 and needs neither
// the 1/Z test nor the clamp.
template <int kFrac, bool kInRange>
[[gnu::always_inline]] inline std::int64_t perspectiveQuotient(std::int64_t numer, std::int64_t wn,
                                                               std::int32_t origin) {
  if constexpr (kInRange) {
    return origin + divideToInt32(numer, wn >> kFrac);
  } else {
    return perspectiveCoord<kFrac>(numer, wn, origin);
  }
}

// The step of a segment n pixels long (2 <= n <= kLongestSegment) whose
// exact ends differ by du (|du| < 2^32): du / n rounded down within 2^-15
// texel, as du times round(2^32 / n), which stays under 2^63, in place of a
// division.
inline constexpr std::int64_t kStepReciprocal[kLongestSegment + 1] = {
    0,         0,         2147483648, 1431655765, 1073741824, 858993459, 715827883, 613566757, 536870912,
    477218588, 429496730, 390451572,  357913941,  330382100,  306783378, 286331153, 268435456};

[[gnu::always_inline]] inline std::int64_t segmentStep(std::int64_t du, std::int64_t n) {
  return n == 1 ? du : (du * kStepReciprocal[n]) >> 32;
}

// log2 of the segment length of a span (0 .. 4), from its exact changes du,
// dv between its first and last pixel, `last` pixels apart, and 1/Z there
// (w0, w1, after the shift). Along a span u = n / w with n and w linear, so
// du/dx = K / w^2 with K the same at every pixel, and the chord of a segment
// s pixels long is off the curve by at most |du_seg| |dw_seg| / (4 min(w)) =
// |K| |dw/dx| s^2 / (4 w_a w_b min(w_a, w_b)), largest where 1/Z is least,
// at an end of the span. With K and dw/dx taken from the span's ends that
// bound is |du| |w1 - w0| max(w) s^2 / (4 last^2 min(w)^2), kept within
// kChordError for the longest s: one test a span in place of a search a
// segment.
inline int perspectiveSegmentShift(std::int64_t du, std::int64_t dv, std::int64_t w0, std::int64_t w1,
                                   std::int64_t last) {
  const std::int64_t wmin = w0 < w1 ? w0 : w1, wmax = w0 < w1 ? w1 : w0;
  if (wmin <= 0 || wmax > INT32_MAX) return 0;  // not inside a triangle: every pixel exact
  const std::uint64_t au = static_cast<std::uint64_t>(du < 0 ? -du : du);
  const std::uint64_t av = static_cast<std::uint64_t>(dv < 0 ? -dv : dv);
  const std::uint64_t a = au > av ? au : av;
  const std::uint64_t dw = static_cast<std::uint64_t>(wmax - wmin);
  if (a == 0 || dw == 0) return 4;  // linear along the span: the chord is the curve
  // |du|, |dv| < 2^32 (two int32 coordinates) and 1/Z < 2^31: a dw < 2^63,
  // the bound's left side under 2^94 (2^102 times s^2). Spans are at most
  // 2^16 pixels (a longer one is measured as 2^16, which only shortens its
  // segments), so the right side is under 2^12 (2^16 2^31)^2 = 2^106.
  const std::uint64_t span = static_cast<std::uint64_t>(last < (1 << 16) ? last : (1 << 16));
  const unsigned __int128 lhs = static_cast<unsigned __int128>(a * dw) * static_cast<std::uint64_t>(wmax);
  const std::uint64_t r = span * static_cast<std::uint64_t>(wmin);
  static_assert(4 * kChordError == 1 << 12);
  const unsigned __int128 rhs = static_cast<unsigned __int128>(r) * r << 12;
  int shift = 4;
  while (shift > 0 && (lhs << (2 * shift)) > rhs) --shift;
  return shift;
}

// The segments of one span, in order: each 2^shift pixels
// (perspectiveSegmentShift) from the span's first pixel, exact at both ends
// and stepped linearly in between (the step floored), the one reaching the
// span's last pixel may be shorter (segmentStep), then that last pixel alone,
// exact. A segment's end is the next one's start, so a whole segment costs
// one division of u and of v. Both rasteriser paths and the SIMD kernels cut
// spans with this one walk, so they agree bit for bit. kInRange: the span is
// perspectiveInRange.
template <int kFrac, bool kInRange>
class PerspectiveSpanWalk {
 public:
  PerspectiveSpanWalk(const PerspectivePlanes& p, std::int64_t count)
      : uz_(p.uz), vz_(p.vz), wn_(p.wn), u0_(p.u0), v0_(p.v0), left_(count - 1) {
    u_ = perspectiveQuotient<kFrac, kInRange>(uz_, wn_, u0_);
    v_ = perspectiveQuotient<kFrac, kInRange>(vz_, wn_, v0_);
    uLast_ = u_;
    vLast_ = v_;
    if (left_ > 0) {
      const std::int64_t wnLast = wn_ + p.wnStep * left_;
      uLast_ = perspectiveQuotient<kFrac, kInRange>(uz_ + p.uzStep * left_, wnLast, u0_);
      vLast_ = perspectiveQuotient<kFrac, kInRange>(vz_ + p.vzStep * left_, wnLast, v0_);
      shift_ = perspectiveSegmentShift(uLast_ - u_, vLast_ - v_, wn_ >> kFrac, wnLast >> kFrac, left_);
    }
    const std::int64_t whole = std::int64_t{1} << shift_;
    uzJump_ = p.uzStep * whole;
    vzJump_ = p.vzStep * whole;
    wnJump_ = p.wnStep * whole;
  }

  // The segment at the next pixel; call it until the lengths reach `count`.
  [[gnu::always_inline]] PerspectiveSegment next() {
    if (left_ > (std::int64_t{1} << shift_)) return nextWhole();
    PerspectiveSegment s{u_, v_, 0, 0, 1};
    if (left_ > 0) {
      s.uStep = segmentStep(uLast_ - u_, left_);
      s.vStep = segmentStep(vLast_ - v_, left_);
      s.length = left_;
      u_ = uLast_;
      v_ = vLast_;
      left_ = 0;
    }
    return s;
  }

  // The whole segments left before the last, shorter one; next() gives
  // them first.
  std::int64_t wholeLeft() const { return left_ > 0 ? (left_ - 1) >> shift_ : 0; }

  // The next segment when wholeLeft() > 0, as next() gives it.
  [[gnu::always_inline]] PerspectiveSegment nextWhole() {
    PerspectiveSegment s{u_, v_, 0, 0, std::int64_t{1} << shift_};
    uz_ += uzJump_;
    vz_ += vzJump_;
    wn_ += wnJump_;
    const std::int64_t u = perspectiveQuotient<kFrac, kInRange>(uz_, wn_, u0_);
    const std::int64_t v = perspectiveQuotient<kFrac, kInRange>(vz_, wn_, v0_);
    s.uStep = (u - u_) >> shift_;
    s.vStep = (v - v_) >> shift_;
    u_ = u;
    v_ = v;
    left_ -= s.length;
    return s;
  }

  // log2 of the whole segments' length.
  int shift() const { return shift_; }

 private:
  std::int64_t uz_, vz_, wn_;  // the planes at the current segment's start
  std::int32_t u0_, v0_;
  std::int64_t left_;  // pixels from the current one to the span's last
  std::int64_t u_ = 0, v_ = 0, uLast_ = 0, vLast_ = 0;
  int shift_ = 0;
  std::int64_t uzJump_ = 0, vzJump_ = 0, wnJump_ = 0;
};

}  // namespace engine
