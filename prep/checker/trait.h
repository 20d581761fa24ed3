// The trait's variance as pedscreen will report it, worked out with
// pedscreen's own 4-byte running sums, beside the variance of the same values
// summed carefully, and the same with every value shifted by a constant: a
// mean that is large against the spread makes the 4-byte sums lose the
// variance, and a shift brings it back.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "analysis/trait_summary.h"
#include "prep/trait/trait_sums.h"

namespace prep {

struct PrecisionLoss {
  std::uint64_t n = 0;
  double mean = 0.0;
  double sd = 0.0;
  float reported_var = 0.0f;  // what pedscreen prints
  double true_var = 0.0;      // the values' variance
  float shift = 0.0f;         // a round constant near the first value
  bool shift_helps = false;   // the shifted values' Var is within tolerance
  float shifted_var = 0.0f;   // what pedscreen prints for the shifted values
};

class TraitPrecision {
 public:
  // Trait values that are not missing, in file order.
  void add(float x);
  // The loss, when pedscreen's 4-byte sums misstate the trait
  // (sums_misstate, the rule run and R follow too).
  std::optional<PrecisionLoss> loss() const;

 private:
  BothSums sums_{std::numeric_limits<float>::quiet_NaN()};  // every value taken
  analysis::FloatSumAccumulator shifted_;
  bool started_ = false;
  float shift_ = 0.0f;
  long double origin_ = 0.0L;  // the first value: careful sums run from it
  long double sum_ = 0.0L, sum_of_squares_ = 0.0L;
  std::uint64_t n_ = 0;
};

}  // namespace prep
