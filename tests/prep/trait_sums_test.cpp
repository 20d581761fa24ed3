// When pedscreen's 4-byte sums misstate a trait enough to screen with
// extended sums instead.
#include "prep/trait/trait_sums.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases)
    EXPECT_EQ(sums_drift(c.sums) > kSumsDriftLimit, c.drifts) << c.what;
  TraitSums unread = sums(1, 1, 2, 2);
  unread.read = false;
  EXPECT_EQ(sums_drift(unread), 0);
}

}  // namespace
}  // namespace prep
