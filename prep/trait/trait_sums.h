// Whether pedscreen's 4-byte trait sums would misstate a file's Mean or Var:
// the converted pedigree's traits summed both ways, with pedscreen's own
// accumulators.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/trait_summary.h"

namespace prep {

struct TraitSums {
  bool read = false;                     // every trait could be read as a number
  long values = 0;                       // not missing
  long non_finite = 0;                   // infinite or NaN values among them
  double mean_4byte = 0, var_4byte = 0;  // as pedscreen reports them
  double mean_exact = 0, var_exact = 0;  // from extended sums
};

// A trait summed both ways, value by value, with pedscreen's own
// accumulators: 4-byte sums as pedscreen's, extended ones as
// pedscreen-large's.
class BothSums {
 public:
  explicit BothSums(float missing_code) : code_(missing_code) {}
  void add(float value);
  TraitSums finish() const;

 private:
  float code_;
  analysis::FloatSumAccumulator narrow_;
  analysis::ExtendedSumAccumulator wide_;
  long non_finite_ = 0;
};

// Sums the trait (the sixth field) of every line of a pedigree in pedscreen's
// layout that convert wrote; values equal to `missing_code` are left out.
TraitSums sum_traits(const std::string& pedigree_path, const std::string& missing_code);

// The same for values in memory, each as pedscreen would read it.
TraitSums sum_trait_values(const std::vector<float>& values, float missing_code);

// The same for values that pedscreen has screened in this order, whose Mean
// and Var it reported: its 4-byte sums are not taken again, only the
// extended ones.
TraitSums sums_beside_reported(std::span<const float> values, float missing_code,
                               double reported_mean, double reported_var);

// The share by which the 4-byte Mean or Var is off the exact one, the larger
// of the two (a Mean smaller than the trait's standard deviation is judged
// against that deviation); 0 when either is not a finite number.
double sums_drift(const TraitSums& sums);

// pedscreen-large screens a file whose 4-byte sums are off by more than this:
// the report shows four digits of E(D2).
inline constexpr double kSumsDriftLimit = 0.001;

// The one rule for when pedscreen's 4-byte sums misstate a trait, for check,
// run and R alike.
inline bool sums_misstate(const TraitSums& sums) {
  return sums_drift(sums) > kSumsDriftLimit;
}

}  // namespace prep
