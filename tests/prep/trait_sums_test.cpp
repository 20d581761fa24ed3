// When pedscreen's 4-byte sums misstate a trait enough to screen with
// extended sums instead.
#include "prep/trait/trait_sums.h"

#include "analysis/trait_summary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "prep/checker/trait.h"

namespace prep {
namespace {

TraitSums sums(double mean_4byte, double var_4byte, double mean_exact, double var_exact) {
  TraitSums s;
  s.read = true;
  s.values = 100;
  s.mean_4byte = mean_4byte, s.var_4byte = var_4byte;
  s.mean_exact = mean_exact, s.var_exact = var_exact;
  return s;
}

TEST(TraitSums, DriftIsJudgedOnWhatTheScreenUses) {
  struct Case {
    const char* what;
    TraitSums sums;
    bool drifts;
  };
  const Case cases[] = {
      // Years of birth: a large mean against a small spread, Var 1.6% off.
      {"years of birth", sums(1924.41, 490.6309, 1924.40, 482.8519), true},
      // Residuals: a mean of about zero whose 4-byte value differs in sign
      // moves nothing; judged against the spread it is far below the limit.
      {"residuals", sums(0.0000012, 33.4538, -0.0000003, 33.4538), false},
      {"clean height", sums(172.2306, 84.6803, 172.2306, 84.6805), false},
      {"a mean off by a fifth of its spread", sums(10.2, 1.0, 10.0, 1.0), true},
      // Squares past the largest 4-byte real: pedscreen's Var is infinite.
      {"a Var past the 4-byte range", sums(2e19, INFINITY, 2e19, 1e38), true},
  };
  for (const Case& c : cases) EXPECT_EQ(sums_misstate(c.sums), c.drifts) << c.what;
  TraitSums unread = sums(1, 1, 2, 2);
  unread.read = false;
  EXPECT_EQ(sums_drift(unread), 0);
}

// check warns of the 4-byte sums exactly where run and R screen with
// extended ones.
TEST(TraitSums, CheckAndRunFollowOneRule) {
  struct Case {
    const char* what;
    std::vector<float> values;
    bool misstated;
  };
  std::vector<float> scores, years, near_a_million, huge;
  for (int k = 0; k < 20000; ++k) {
    // Whole scores whose sums stay exact in 4 bytes.
    if (k < 1000) scores.push_back(static_cast<float>(k % 41));
    years.push_back(1900.0f + static_cast<float>((k * 7) % 50));
    near_a_million.push_back(1e6f + static_cast<float>(k % 3) * 0.25f);
    huge.push_back(3e19f + static_cast<float>(k % 2) * 1e19f);
  }
  const Case cases[] = {{"scores", scores, false},
                        {"years of birth", years, true},
                        {"a million and a quarter or so", near_a_million, true},
                        {"squares past the 4-byte range", huge, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float take_all = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sums_misstate(sum_trait_values(c.values, take_all)), c.misstated);
    // Beside the 4-byte figures pedscreen reported, the one decision.
    std::vector<analysis::PedigreeRecord> records(c.values.size());
    for (std::size_t k = 0; k < records.size(); ++k) records[k].trait = c.values[k];
    const analysis::TraitSummary reported =
        analysis::summarise_traits(records, take_all, analysis::TraitSums::four_byte);
    const TraitSums both = sum_trait_values(c.values, take_all);
    const TraitSums beside =
        sums_beside_reported(c.values, take_all, reported.Mean, reported.Var);
    EXPECT_EQ(beside.values, both.values);
    EXPECT_EQ(beside.non_finite, both.non_finite);
    // To the bit, a NaN (0/0 of squares past the range) as well.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    EXPECT_EQ(bits(beside.mean_4byte), bits(both.mean_4byte));
    EXPECT_EQ(bits(beside.var_4byte), bits(both.var_4byte));
    EXPECT_EQ(bits(beside.mean_exact), bits(both.mean_exact));
    EXPECT_EQ(bits(beside.var_exact), bits(both.var_exact));
    TraitPrecision precision;
    for (float value : c.values) precision.add(value);
    EXPECT_EQ(precision.loss().has_value(), c.misstated);
  }
}

}  // namespace
}  // namespace prep
