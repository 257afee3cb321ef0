// The segments a perspective span is cut into: they cover the span, are
// exact at their ends, keep every pixel within the chord bound of its exact
// coordinate, and come out the same from the walk with and without its
// range tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/perspective_segment.h"

namespace {

using engine::PerspectivePlanes;
using engine::PerspectiveSegment;
using engine::PerspectiveSpanWalk;

constexpr int kFrac = 16;

// Every pixel's coordinates as the walk steps them (in wrapped 32 bits, as
// the spans do), and the segments' lengths.
struct Walked {
  std::vector<std::int32_t> u, v;
  std::vector<std::int64_t> lengths;
};

template <bool kInRange>
Walked walk(const PerspectivePlanes& p, std::int64_t count) {
  PerspectiveSpanWalk<kFrac, kInRange> w(p, count);
  Walked out;
  while (static_cast<std::int64_t>(out.u.size()) < count) {
    const PerspectiveSegment s = w.next();
    out.lengths.push_back(s.length);
    std::uint32_t u = static_cast<std::uint32_t>(s.u), v = static_cast<std::uint32_t>(s.v);
    for (std::int64_t j = 0; j < s.length; ++j) {
      out.u.push_back(static_cast<std::int32_t>(u));
      out.v.push_back(static_cast<std::int32_t>(v));
      u += static_cast<std::uint32_t>(s.uStep);
      v += static_cast<std::uint32_t>(s.vStep);
    }
  }
  return out;
}

std::int64_t exactU(const PerspectivePlanes& p, std::int64_t x) {
  return p.u0 + (p.uz + p.uzStep * x) / ((p.wn + p.wnStep * x) >> kFrac);
}
std::int64_t exactV(const PerspectivePlanes& p, std::int64_t x) {
  return p.v0 + (p.vz + p.vzStep * x) / ((p.wn + p.wnStep * x) >> kFrac);
}

// A span of a plane seen in perspective: 1/Z (after the shift) from w0 to w1,
// texel coordinates (16.16) from u0 + a to u0 + b, from c to d.
struct Span {
  PerspectivePlanes planes;
  std::int64_t count;
};

Span spanOf(std::int64_t count, std::int64_t w0, std::int64_t w1, std::int64_t a, std::int64_t b, std::int64_t c,
            std::int64_t d) {
  // n = q w is linear along the span exactly when q is projective: the
  // planes run from a w0 to b w1 (with the fraction bits of 1/Z).
  const std::int64_t last = count - 1;
  PerspectivePlanes p{};
  p.wn = w0 << kFrac;
  p.wnStep = (w1 - w0) * (std::int64_t{1} << kFrac) / last;
  const std::int64_t wEnd = (p.wn + p.wnStep * last) >> kFrac;
  p.uz = a * w0;
  p.uzStep = (b * wEnd - p.uz) / last;
  p.vz = c * w0;
  p.vzStep = (d * wEnd - p.vz) / last;
  p.u0 = 0x12345;
  p.v0 = -0x6789A;
  return {p, count};
}

TEST(PerspectiveWalkTest, SegmentsCoverTheSpanAndTheLastPixelIsExact) {
  for (std::int64_t count : {1, 2, 3, 16, 17, 18, 33, 100, 301}) {
    const Span s = spanOf(count < 2 ? 2 : count, 1 << 26, 1 << 24, 0, 40 << 16, 0, 3 << 16);
    const Walked w = walk<true>(s.planes, count);
    std::int64_t covered = 0;
    for (std::int64_t length : w.lengths) {
      EXPECT_GE(length, 1);
      EXPECT_LE(length, engine::kLongestSegment);
      EXPECT_EQ(w.u[covered], exactU(s.planes, covered)) << "segment start " << covered << " of " << count;
      EXPECT_EQ(w.v[covered], exactV(s.planes, covered)) << "segment start " << covered << " of " << count;
      covered += length;
    }
    EXPECT_EQ(covered, count);
    EXPECT_EQ(w.lengths.back(), 1) << "the last pixel is a segment of its own";
  }
}

TEST(PerspectiveWalkTest, ConstantDepthTakesTheLongestSegments) {
  const Span s = spanOf(100, 1 << 25, 1 << 25, 0, 300 << 16, 5 << 16, 0);
  const Walked w = walk<true>(s.planes, s.count);
  for (std::size_t i = 0; i + 2 < w.lengths.size(); ++i) EXPECT_EQ(w.lengths[i], engine::kLongestSegment);
}

// Random projective spans, up to 8 texels a pixel on average and
// foreshortened up to 16:1 along the span. Each pixel's coordinate keeps
// within the chord bound of the exact quotient, plus the steps' rounding and
// the jitter of the exact quotient itself, whose 1/Z is cut to an integer
// (|q| / w, under 2^8 units here).
TEST(PerspectiveWalkTest, EveryPixelIsWithinTheChordBoundOfItsExactCoordinate) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<std::int64_t> wPick(std::int64_t{1} << 24, std::int64_t{1} << 28);
  std::uniform_int_distribution<std::int64_t> coordPick(-(std::int64_t{1} << 24), std::int64_t{1} << 24);
  std::uniform_int_distribution<std::int64_t> slopePick(-(std::int64_t{8} << 16), std::int64_t{8} << 16);
  std::uniform_int_distribution<std::int64_t> countPick(2, 400);
  std::int64_t worst = 0, segments = 0, pixels = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const std::int64_t w0 = wPick(random), ratio = 1 + trial % 16;
    const std::int64_t w1 = trial % 2 == 0 ? w0 / ratio : w0;
    const std::int64_t first = trial % 2 == 0 ? w0 : w0 / ratio;
    const std::int64_t count = countPick(random), a = coordPick(random), c = coordPick(random);
    const Span s = spanOf(count, first, w1, a, a + slopePick(random) * count, c, c + slopePick(random) * count);
    if (!engine::perspectiveInRange<kFrac>(s.planes, s.count)) continue;
    const Walked w = walk<true>(s.planes, s.count);
    for (std::int64_t x = 0; x < s.count; ++x) {
      const std::int64_t du = w.u[x] - exactU(s.planes, x), dv = w.v[x] - exactV(s.planes, x);
      worst = std::max({worst, du < 0 ? -du : du, dv < 0 ? -dv : dv});
    }
    segments += static_cast<std::int64_t>(w.lengths.size());
    pixels += s.count;
  }
  std::printf("largest error %lld of %lld (16.16), %lld segments over %lld pixels\n",
              static_cast<long long>(worst), static_cast<long long>(engine::kChordError),
              static_cast<long long>(segments), static_cast<long long>(pixels));
  EXPECT_GT(pixels, 400000);
  EXPECT_LE(worst, engine::kChordError + 2 * engine::kLongestSegment + 256);
}

// The bound |du| max(w) |dw| s^2 / (4 last^2 min(w)^2) on spans of 120
// pixels whose 1/Z falls by a twentieth: two texels a pixel give about 14.6
// s^2 (16.16 units), so 8 pixels keep within 1/64 texel (1024) and 16 do
// not; a quarter texel a pixel gives 1.8 s^2, so 16 pixels do.
TEST(PerspectiveWalkTest, GentlyForeshortenedSpansTakeTheLongestSegmentsTheBoundAllows) {
  const Span minified = spanOf(120, 20 << 20, 19 << 20, 0, 240 << 16, 0, 60 << 16);
  const Walked a = walk<true>(minified.planes, minified.count);
  EXPECT_EQ(a.lengths.front(), 8);
  const Span magnified = spanOf(120, 20 << 20, 19 << 20, 0, 30 << 16, 0, 10 << 16);
  const Walked b = walk<true>(magnified.planes, magnified.count);
  EXPECT_EQ(b.lengths.front(), engine::kLongestSegment);
}

// On spans inside the range the tested and the untested walk give the same
// coordinates: the SIMD kernels take the one and the scalar loops the other.
TEST(PerspectiveWalkTest, TheWalkWithRangeTestsGivesTheSameCoordinates) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<std::int64_t> wPick(std::int64_t{1} << 21, std::int64_t{1} << 29);
  std::uniform_int_distribution<std::int64_t> coordPick(-(std::int64_t{1} << 30), std::int64_t{1} << 30);
  std::uniform_int_distribution<std::int64_t> countPick(1, 300);
  int compared = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const std::int64_t count = countPick(random);
    const Span s = spanOf(count < 2 ? 2 : count, wPick(random), wPick(random), coordPick(random), coordPick(random),
                          coordPick(random), coordPick(random));
    if (!engine::perspectiveInRange<kFrac>(s.planes, count)) continue;
    const Walked tested = walk<false>(s.planes, count), untested = walk<true>(s.planes, count);
    ASSERT_EQ(tested.u, untested.u) << "trial " << trial;
    ASSERT_EQ(tested.v, untested.v) << "trial " << trial;
    ASSERT_EQ(tested.lengths, untested.lengths) << "trial " << trial;
    ++compared;
  }
  EXPECT_GT(compared, 2000);
}

// The kernels take a span's whole segments counted (wholeLeft, nextWhole)
// and the rest with next(): the same segments as next() alone.
TEST(PerspectiveWalkTest, CountedWholeSegmentsAreTheSegmentsNextGives) {
  for (std::int64_t count : {1, 2, 3, 4, 5, 8, 9, 16, 17, 18, 31, 32, 33, 100}) {
    for (const Span& s : {spanOf(count < 2 ? 2 : count, 1 << 26, 1 << 24, 0, 40 << 16, 0, 3 << 16),
                          spanOf(count < 2 ? 2 : count, 1 << 25, 1 << 25, 0, 300 << 16, 5 << 16, 0)}) {
      PerspectiveSpanWalk<kFrac, true> plain(s.planes, count), counted(s.planes, count);
      std::vector<PerspectiveSegment> expected, got;
      for (std::int64_t covered = 0; covered < count; covered += expected.back().length) {
        expected.push_back(plain.next());
      }
      for (std::int64_t n = counted.wholeLeft(); n > 0; --n) got.push_back(counted.nextWhole());
      EXPECT_EQ(counted.wholeLeft(), 0);
      std::int64_t covered = 0;
      for (const PerspectiveSegment& g : got) covered += g.length;
      while (covered < count) {
        got.push_back(counted.next());
        covered += got.back().length;
      }
      ASSERT_EQ(got.size(), expected.size()) << "span of " << count;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].u, expected[i].u) << "segment " << i << " of a span of " << count;
        EXPECT_EQ(got[i].v, expected[i].v) << "segment " << i << " of a span of " << count;
        EXPECT_EQ(got[i].uStep, expected[i].uStep) << "segment " << i << " of a span of " << count;
        EXPECT_EQ(got[i].vStep, expected[i].vStep) << "segment " << i << " of a span of " << count;
        EXPECT_EQ(got[i].length, expected[i].length) << "segment " << i << " of a span of " << count;
      }
    }
  }
}

// The steps' reciprocals: within two units of the quotient, rounded down or
// up by one, at the edges of the coordinate change's range.
TEST(PerspectiveWalkTest, SegmentStepByReciprocalIsWithinTwoUnitsOfTheQuotient) {
  const std::int64_t limit = (std::int64_t{1} << 32) - 1;
  for (std::int64_t n = 2; n <= engine::kLongestSegment; ++n) {
    const std::int64_t edges[] = {-limit, -limit + 1, -n, -1, 0, 1, n - 1, n, limit - 1, limit};
    for (std::int64_t du : edges) {
      const std::int64_t step = engine::segmentStep(du, n);
      const std::int64_t floorQ = du >= 0 ? du / n : -((-du + n - 1) / n);
      EXPECT_GE(step, floorQ - 2) << du << " / " << n;
      EXPECT_LE(step, floorQ + 1) << du << " / " << n;
    }
  }
}

}  // namespace
