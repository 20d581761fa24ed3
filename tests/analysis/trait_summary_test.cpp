#include "analysis/trait_summary.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace analysis {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// What 0/0 gives on the floating-point unit: the default NaN, sign bit set.
constexpr std::uint32_t kDefaultNaN = 0xFFC00000u;

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

template <class Accumulator = FloatSumAccumulator>
Accumulator accumulate(const std::vector<float>& values, float missing_code) {
  Accumulator acc;
  for (float x : values) add_trait_value(acc, x, missing_code);
  return acc;
}

// The same values through the report's 4-byte sums and the large build's
// extended sums.
template <class Check>
void with_both_sums(const std::vector<float>& values, float missing_code, Check check) {
  {
    SCOPED_TRACE("4-byte sums");
    check(finish_trait_summary(accumulate<FloatSumAccumulator>(values, missing_code)));
  }
  {
    SCOPED_TRACE("extended sums");
    check(finish_trait_summary(accumulate<ExtendedSumAccumulator>(values, missing_code)));
  }
}

struct SummaryCase {
  const char* name;
  std::vector<float> values;
  float missing_code;
  std::int32_t N;
  float Min, Max, Mean, Var;  // compared bit for bit
};

TEST(TraitSummary, WorkedCases) {
  const float nan = std::bit_cast<float>(kDefaultNaN);
  const std::vector<SummaryCase> cases = {
      {"one missing", {1, 2, 3, -9}, -9, 3, 1, 3, 2, 1},
      {"no values", {}, -9, 0, 9999, -9999, nan, nan},
      {"one value", {5}, -9, 1, 5, 5, 5, nan},
      {"999999 missing when none", {999999, 1, 3}, MISSING_NONE, 2, 1, 3, 2, 2},
      {"NaN code matches nothing", {1, 3}, kNaN, 2, 1, 3, 2, 2},
      {"-0 is missing under code 0", {-0.0f, 4}, 0, 1, 4, 4, 4, nan},
      // Min and Max are values somebody has, also beyond ±9999.
      {"all above 9999", {12000, 15000}, -9, 2, 12000, 15000, 13500, 4.5e6f},
      {"all below -9999", {-12000, -15000}, -9, 2, -15000, -12000, -13500, 4.5e6f},
      {"only NaN", {kNaN}, -9, 1, 9999, -9999, kNaN, kNaN},
      {"first of -0 and +0 stays", {-0.0f, 0.0f}, -9, 2, -0.0f, -0.0f, 0, 0},
      {"first of +0 and -0 stays", {0.0f, -0.0f}, -9, 2, 0.0f, 0.0f, 0, 0},
      // 4097² = 2^24 + 8193 is not a float; the square enters the sum
      // exactly, so 1 + 4097² = 16785410 and Var = 2^23 (rounding the square
      // first would give 16785408 and 8388606).
      {"square added exactly", {1, 4097}, -9, 2, 1, 4097, 2049, 8388608},
  };
  // Small exact cases come out alike from either kind of sums.
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    with_both_sums(c.values, c.missing_code, [&](const TraitSummary& s) {
      EXPECT_EQ(s.N, c.N);
      EXPECT_EQ(bits(s.Min), bits(c.Min));
      EXPECT_EQ(bits(s.Max), bits(c.Max));
      if (c.Mean != c.Mean && bits(c.Mean) != kDefaultNaN) {
        EXPECT_TRUE(s.Mean != s.Mean);  // any NaN carried through from the data
        EXPECT_TRUE(s.Var != s.Var);
      } else {
        EXPECT_EQ(bits(s.Mean), bits(c.Mean));
        EXPECT_EQ(bits(s.Var), bits(c.Var));
      }
    });
  }
}

TEST(TraitSummary, NaNValueCountsAndPoisonsTheSums) {
  const FloatSumAccumulator acc = accumulate({kNaN, 2, 1}, -9);
  EXPECT_EQ(acc.N, 3);
  EXPECT_TRUE(acc.sum != acc.sum);
  EXPECT_TRUE(acc.sum_of_squares != acc.sum_of_squares);
  EXPECT_EQ(acc.Min, 1.0f);
  EXPECT_EQ(acc.Max, 2.0f);
}

TEST(TraitSummary, SumsOverflowToInfinity) {
  const TraitSummary s = finish_trait_summary(accumulate({3e38f, 3e38f}, -9));
  EXPECT_EQ(s.Mean, std::numeric_limits<float>::infinity());
  EXPECT_TRUE(s.Var != s.Var);  // inf − inf

  // Extended sums have the range to hold them.
  const TraitSummary wide =
      finish_trait_summary(accumulate<ExtendedSumAccumulator>({3e38f, 3e38f}, -9));
  EXPECT_EQ(wide.Mean, 3e38f);
  EXPECT_EQ(wide.Var, 0.0f);
}

// A registry-sized stream of heights on a 1/64 grid, where 4-byte sums drift
// far off: the extended sums give Mean and Var as the floats nearest to the
// exact values, worked out in integers (units of 1/64).
__extension__ typedef __int128 ExactSum;  // the exact sums below, past 2^64

TEST(TraitSummary, ExtendedSumsStayExactAtScale) {
  constexpr std::int64_t n = 3'000'000;
  ExtendedSumAccumulator wide;
  FloatSumAccumulator narrow;
  ExactSum sum = 0;
  ExactSum sum_of_squares = 0;
  std::uint32_t state = 12345;
  for (std::int64_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    // 150 to 190 cm, as a multiple of 1/64 (exact as a float)
    const std::int64_t units =
        150 * 64 + static_cast<std::int64_t>(state >> 8) % (40 * 64);
    const float x = static_cast<float>(units) / 64.0f;
    add_trait_value(wide, x, -9);
    add_trait_value(narrow, x, -9);
    sum += units;
    sum_of_squares += static_cast<ExactSum>(units) * units;
  }
  // Both the numerator and the denominator are exact as extended reals
  // (below 2^64), so each reference is one division away from exact.
  const ExactSum spread = n * sum_of_squares - sum * sum;
  ASSERT_LT(spread, static_cast<ExactSum>(1) << 64);
  const float exact_mean = static_cast<float>(static_cast<long double>(sum) / (n * 64));
  const float exact_var = static_cast<float>(
      static_cast<long double>(spread) / (static_cast<long double>(n) * (n - 1) * 4096));

  const TraitSummary s = finish_trait_summary(wide);
  EXPECT_EQ(s.N, n);
  EXPECT_EQ(s.Mean, exact_mean);
  EXPECT_EQ(s.Var, exact_var);

  // The stream is one where the 4-byte sums fail.
  const TraitSummary drifted = finish_trait_summary(narrow);
  EXPECT_GT(std::fabs(drifted.Var - exact_var), 0.01f * exact_var);
}

}  // namespace
}  // namespace analysis
