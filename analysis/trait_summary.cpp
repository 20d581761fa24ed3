#include "analysis/trait_summary.h"

#include <cmath>

#include "analysis/missing_value.h"

namespace analysis {

namespace {

// Min and Max come from the values that are not NaN. The first such value
// sets both, so traits that all lie beyond ±9999 still report a value some
// individual has; strict comparisons keep the first of equal values (-0, +0).
template <class Sum>
void widen_extremes(BasicTraitAccumulator<Sum>& acc, float x) {
  if (std::isnan(x)) return;
  if (!acc.has_extremes) {
    acc.Min = x;
    acc.Max = x;
    acc.has_extremes = true;
    return;
  }
  if (x > acc.Max) acc.Max = x;
  if (acc.Min > x) acc.Min = x;
}

template <class Sum>
TraitSummary extremes_and_count(const BasicTraitAccumulator<Sum>& acc) {
  TraitSummary summary;
  summary.N = acc.N;
  summary.Min = acc.Min;
  summary.Max = acc.Max;
  return summary;
}

// One value added, written into the loops that sum a whole trait: called
// value by value, the sums would go through memory at every record.
[[gnu::always_inline]] inline void add_value(FloatSumAccumulator& acc, float x,
                                             float missing_code) {
  if (is_missing(x, missing_code)) return;
  const long double wide = x;
  acc.sum = static_cast<float>(static_cast<long double>(acc.sum) + wide);
  // x·x is exact at extended precision; only the new sum is stored as float.
  acc.sum_of_squares =
      static_cast<float>(wide * wide + static_cast<long double>(acc.sum_of_squares));
  widen_extremes(acc, x);
  ++acc.N;
}

[[gnu::always_inline]] inline void add_value(ExtendedSumAccumulator& acc, float x,
                                             float missing_code) {
  if (is_missing(x, missing_code)) return;
  const long double wide = x;
  acc.sum = acc.sum + wide;
  acc.sum_of_squares = wide * wide + acc.sum_of_squares;  // x·x is exact
  widen_extremes(acc, x);
  ++acc.N;
}

}  // namespace

void add_trait_value(FloatSumAccumulator& acc, float x, float missing_code) {
  add_value(acc, x, missing_code);
}

void add_trait_value(ExtendedSumAccumulator& acc, float x, float missing_code) {
  add_value(acc, x, missing_code);
}

TraitSummary finish_trait_summary(const FloatSumAccumulator& acc) {
  const long double n = acc.N;
  const long double sum = acc.sum;
  TraitSummary summary = extremes_and_count(acc);
  // 0/0 at N = 0 (and for Var at N = 1) gives the default NaN, sign bit set.
  summary.Mean = static_cast<float>(sum / n);
  // S is stored as a 4-byte real before it enters the variance.
  const float S = static_cast<float>(sum * sum / n);
  summary.Var = static_cast<float>(
      (static_cast<long double>(acc.sum_of_squares) - static_cast<long double>(S)) /
      (n - 1.0L));
  return summary;
}

TraitSummary finish_trait_summary(const ExtendedSumAccumulator& acc) {
  const long double n = acc.N;
  TraitSummary summary = extremes_and_count(acc);
  summary.Mean = static_cast<float>(acc.sum / n);
  const long double S = acc.sum * acc.sum / n;
  summary.Var = static_cast<float>((acc.sum_of_squares - S) / (n - 1.0L));
  return summary;
}

namespace {

float trait_of(const PedigreeRecord& row) { return row.trait; }
float trait_of(float value) { return value; }

template <class Accumulator, class Row>
TraitSummary summarise(std::span<const Row> rows, float missing_code) {
  Accumulator acc;
  for (const Row& row : rows) add_value(acc, trait_of(row), missing_code);
  return finish_trait_summary(acc);
}

}  // namespace

TraitSummary summarise_traits(std::span<const PedigreeRecord> records, float missing_code,
                              TraitSums sums) {
  if (sums == TraitSums::extended)
    return summarise<ExtendedSumAccumulator>(records, missing_code);
  return summarise<FloatSumAccumulator>(records, missing_code);
}

TraitSummary summarise_trait_values(std::span<const float> values, float missing_code,
                                    TraitSums sums) {
  if (sums == TraitSums::extended)
    return summarise<ExtendedSumAccumulator>(values, missing_code);
  return summarise<FloatSumAccumulator>(values, missing_code);
}

}  // namespace analysis
