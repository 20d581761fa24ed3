// pedscreen's 4-byte variance against the careful one.
#include "prep/checker/trait.h"

#include <cmath>
#include <limits>

namespace prep {

namespace {

// A NaN code equals no value, so the accumulators take every value.
constexpr float kTakeAll = std::numeric_limits<float>::quiet_NaN();

// x rounded to two significant digits: 1923 gives 1900, 177.9 gives 180.
float round_constant(float x) {
  // Zero and non-finite values, which have no usable logarithm, give a shift of 0.
  if (x == 0.0f || !std::isfinite(x)) return 0.0f;
  // One power of ten below x's leading digit: 1923 gives a scale of 100, so 19.23 rounds to 19.
  const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 1.0);
  return static_cast<float>(std::round(x / scale) * scale);
}

}  // namespace

// Non-finite values are dropped and never counted in n. The first finite value fixes both the
// origin and the shift.
void TraitPrecision::add(float x) {
  if (!std::isfinite(x)) return;
  if (!started_) {
    started_ = true;
    origin_ = x;
    shift_ = round_constant(x);
  }
  // Feeds pedscreen-style sums and a summary of the shifted values. The NaN code means no shifted
  // value is ever taken as missing.
  sums_.add(x);
  analysis::add_trait_value(shifted_, static_cast<float>(static_cast<double>(x) - shift_),
                            kTakeAll);
  // Deviations from the first value keep the long double sums small, so the subtraction in loss()
  // cancels less.
  const long double d = static_cast<long double>(x) - origin_;
  sum_ += d;
  sum_of_squares_ += d * d;
  ++n_;
}

std::optional<PrecisionLoss> TraitPrecision::loss() const {
  if (n_ < 2) return std::nullopt;
  const long double n = static_cast<long double>(n_);
  const long double true_var = (sum_of_squares_ - sum_ * sum_ / n) / (n - 1.0L);
  // The negated test also turns away a NaN variance, as well as zero or negative ones.
  if (!(true_var > 0.0L)) return std::nullopt;
  const TraitSums sums = sums_.finish();
  // Gives a loss only when pedscreen's 4-byte sums misstate the variance.
  if (!sums_misstate(sums)) return std::nullopt;
  const auto reported = static_cast<float>(sums.var_4byte);
  PrecisionLoss loss;
  loss.n = n_;
  loss.mean = static_cast<double>(origin_ + sum_ / n);
  loss.true_var = static_cast<double>(true_var);
  loss.sd = std::sqrt(loss.true_var);
  loss.reported_var = reported;
  loss.shift = shift_;
  loss.shifted_var = analysis::finish_trait_summary(shifted_).Var;
  // The shift is said to help when the shifted variance is within kSumsDriftLimit of the true one,
  // relative to the true variance.
  loss.shift_helps = std::fabs(loss.shifted_var - true_var) / true_var <= kSumsDriftLimit;
  return loss;
}

}  // namespace prep
