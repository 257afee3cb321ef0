// The perspective segments' 32-bit division (inline assembly on x86-64)
// against the plain 64-bit one, at the edges of the ranges the segment
// search uses it in: a segment's step (a coordinate change under 2^32 over
// 2..15 pixels) and a coordinate (a quotient known to fit int32).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/perspective_segment.h"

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

}  // namespace
