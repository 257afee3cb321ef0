// The perspective segments' 32-bit division (inline assembly on x86-64)
// against the plain 64-bit one, at the edges of its range: a quotient known
// to fit int32, such as a coordinate, or a coordinate change under 2^32 over
// 2..15 pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/perspective_segment.h"
#include "engine/span_kernels.h"

namespace {

using engine::divideToInt32;

constexpr std::int64_t kStepLimit = (std::int64_t{1} << 32) - 1;  // |du| of two int32 quotients

// Numerators worth checking for one divisor: the multiples of den next to
// zero and to the ends of the range, each with its neighbours.
std::vector<std::int64_t> edgeNumerators(std::int64_t den, std::int64_t lo, std::int64_t hi) {
  std::vector<std::int64_t> n;
  for (std::int64_t base : {lo, std::int64_t{0}, hi}) {
    const std::int64_t multiple = base / den * den;
    for (std::int64_t k = -3; k <= 3; ++k) {
      for (std::int64_t off = -1; off <= 1; ++off) n.push_back(multiple + k * den + off);
    }
  }
  std::vector<std::int64_t> inside;
  for (std::int64_t x : n) {
    if (x >= lo && x <= hi) inside.push_back(x);
  }
  return inside;
}

TEST(PerspectiveDivisionTest, SegmentStepsMatchPlainDivisionAtTheEdges) {
  for (std::int64_t last = 2; last < engine::kLongestSegment; ++last) {
    for (std::int64_t du : edgeNumerators(last, -kStepLimit, kStepLimit)) {
      ASSERT_EQ(divideToInt32(du, last), du / last) << du << " / " << last;
    }
  }
}

TEST(PerspectiveDivisionTest, SegmentStepsMatchPlainDivisionOverRandomChanges) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<std::int64_t> change(-kStepLimit, kStepLimit);
  for (int i = 0; i < 1'000'000; ++i) {
    const std::int64_t du = change(random);
    const std::int64_t last = 2 + i % (engine::kLongestSegment - 2);
    ASSERT_EQ(divideToInt32(du, last), du / last) << du << " / " << last;
  }
}

struct CoordinateCase {
  const char* name;
  std::int64_t den;  // 1/Z after the shift, 0 < den < 2^31
};

class PerspectiveCoordinateDivisionTest : public testing::TestWithParam<CoordinateCase> {};

TEST_P(PerspectiveCoordinateDivisionTest, MatchesPlainDivisionWhereTheQuotientFitsInt32) {
  const std::int64_t den = GetParam().den;
  const std::int64_t lo = std::int64_t{INT32_MIN} * den - (den - 1);
  const std::int64_t hi = std::int64_t{INT32_MAX} * den + (den - 1);
  for (std::int64_t numer : edgeNumerators(den, lo, hi)) {
    ASSERT_EQ(divideToInt32(numer, den), numer / den) << numer << " / " << den;
  }
  std::mt19937_64 random(static_cast<std::uint64_t>(den));
  std::uniform_int_distribution<std::int64_t> numerator(lo, hi);
  for (int i = 0; i < 100'000; ++i) {
    const std::int64_t numer = numerator(random);
    ASSERT_EQ(divideToInt32(numer, den), numer / den) << numer << " / " << den;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Divisors, PerspectiveCoordinateDivisionTest,
    testing::Values(CoordinateCase{"One", 1}, CoordinateCase{"Fifteen", 15}, CoordinateCase{"TwoTo16Plus1", 65537},
                    CoordinateCase{"TwoTo29Minus1", (1 << 29) - 1}, CoordinateCase{"Int32Max", INT32_MAX}),
    [](const testing::TestParamInfo<CoordinateCase>& info) { return info.param.name; });

// The run's range test decides which walk a run takes; it must accept
// exactly the runs whose every quotient, added to the origin, fits int32:
// here checked by division at the bound's edges, for one pixel (both ends
// the same) and for a run whose larger numerator is at its far end.
TEST(PerspectiveRangeTest, AcceptsExactlyTheQuotientsThatFitInt32) {
  auto fits = [](std::int64_t numer, std::int64_t w, std::int32_t origin) {
    const std::uint64_t a = numer < 0 ? 0 - static_cast<std::uint64_t>(numer) : static_cast<std::uint64_t>(numer);
    const std::int64_t bound = static_cast<std::int64_t>(a / static_cast<std::uint64_t>(w));
    return bound <= INT32_MAX && origin + bound <= INT32_MAX && origin - bound >= INT32_MIN;
  };
  constexpr int kFrac = engine::kPerspectiveFrac;
  int accepted = 0, refused = 0;
  for (std::int32_t origin : {INT32_MIN, INT32_MIN + 1, -70000, -1, 0, 1, 65536, INT32_MAX - 1, INT32_MAX}) {
    for (std::int64_t w : {std::int64_t{1}, std::int64_t{3}, std::int64_t{65537}, std::int64_t{(1 << 29) - 1},
                           std::int64_t{INT32_MAX}}) {
      const std::int64_t room = std::min<std::int64_t>(
          {INT32_MAX, std::int64_t{INT32_MAX} - origin, std::int64_t{origin} - INT32_MIN});
      for (std::int64_t edge : {room * w, (room + 1) * w}) {
        for (std::int64_t off = -2; off <= 2; ++off) {
          for (std::int64_t sign : {1, -1}) {
            const std::int64_t numer = sign * (edge + off);
            const bool expect = fits(numer, w, origin);
            // One pixel: u's numerator at the edge, v's zero.
            engine::PerspectivePlanes one{numer, 0, w << kFrac, 0, 0, 0, origin, 0};
            ASSERT_EQ(engine::perspectiveInRange<kFrac>(one, 1), expect) << numer << " " << w << " " << origin;
            // Four pixels, v's numerator reaching the edge at the last one.
            const std::int64_t step = numer / 3;
            engine::PerspectivePlanes four{0, numer - 3 * step, w << kFrac, 0, step, 0, 0, origin};
            ASSERT_EQ(engine::perspectiveInRange<kFrac>(four, 4), expect) << numer << " " << w << " " << origin;
            (expect ? accepted : refused) += 1;
          }
        }
      }
    }
  }
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

// A batch of a triangle's spans skips their range tests when the box they
// lie in passes: then every span inside the box must pass its own test.
// Random planes near the bound's edge, a box of pixels, and every row's
// whole span and a random part of it.
TEST(PerspectiveRangeTest, ABoxInRangeHasEverySpanInsideItInRange) {
  constexpr int kFrac = engine::kPerspectiveFrac;
  std::mt19937_64 rng(11);
  auto below = [&](std::int64_t n) { return static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(n)); };
  struct Plane2 {
    std::int64_t base, gx, gy;
    std::int64_t at(std::int64_t x, std::int64_t y) const { return base + gx * x + gy * y; }
  };
  int accepted = 0, refused = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const std::int64_t width = 1 + below(48), height = 1 + below(24);
    // 1/Z from about 2^4 to 2^24 at the first corner, changing by up to
    // half of it across the box (sometimes to zero or below).
    const std::int64_t w = (std::int64_t{1} << (4 + below(20))) + below(1 << 4);
    const Plane2 wn{w << kFrac, (below(2 * w) - w) * 1024 / std::max<std::int64_t>(width, 1),
                    (below(2 * w) - w) * 1024 / std::max<std::int64_t>(height, 1)};
    const std::int32_t u0 = static_cast<std::int32_t>(below(std::int64_t{1} << 32) - (std::int64_t{1} << 31));
    const std::int32_t v0 = static_cast<std::int32_t>(below(std::int64_t{1} << 20));
    // Numerators around the largest quotient the origin leaves room for.
    auto numer = [&]() {
      const std::int64_t edge = (std::int64_t{1} << 31) / (1 + below(4)) * w;
      return Plane2{below(2 * edge) - edge, (below(2 * edge) - edge) / (8 * width), (below(2 * edge) - edge) / (8 * height)};
    };
    const Plane2 uz = numer(), vz = numer();
    engine::PerspectiveCorners corners;
    for (int k = 0; k < 4; ++k) {
      const std::int64_t x = (k & 1) ? width - 1 : 0, y = (k >> 1) ? height - 1 : 0;
      corners.wn[k] = wn.at(x, y);
      corners.uz[k] = uz.at(x, y);
      corners.vz[k] = vz.at(x, y);
    }
    if (!engine::perspectiveBoxInRange<kFrac>(corners, u0, v0)) {
      ++refused;
      continue;
    }
    ++accepted;
    for (std::int64_t y = 0; y < height; ++y) {
      const std::int64_t a = below(width), b = a + 1 + below(width - a);
      for (const auto& [from, to] : {std::pair{std::int64_t{0}, width}, std::pair{a, b}}) {
        const engine::PerspectivePlanes span{uz.at(from, y), vz.at(from, y), wn.at(from, y), uz.gx, vz.gx, wn.gx, u0, v0};
        ASSERT_TRUE(engine::perspectiveInRange<kFrac>(span, to - from))
            << "trial " << trial << " row " << y << " pixels " << from << ".." << to;
      }
    }
  }
  EXPECT_GT(accepted, 400);
  EXPECT_GT(refused, 400);
}

}  // namespace
