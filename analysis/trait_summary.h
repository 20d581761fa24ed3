#pragma once
// The trait summary: N, Min, Max, Mean and Var over the non-missing values.

#include <cstdint>
#include <span>

#include "analysis/run_state.h"

namespace analysis {

// The running state while the records are read; Min and Max cover only
// values that are not NaN. The report's sums are 4-byte reals, stored after
// every value. Extended sums (64-bit significand) serve registry-sized
// studies: past a million values a 4-byte sum's spacing reaches the values'
// own precision, and at ten million it passes the values themselves. The
// run's capacity says which (TraitSums).
template <class Sum>
struct BasicTraitAccumulator {
  std::int32_t N = 0;
  float Min = 9999.0f;
  float Max = -9999.0f;
  Sum sum = 0;
  Sum sum_of_squares = 0;
  bool has_extremes = false;  // a non-NaN value has set Min and Max
};
using FloatSumAccumulator = BasicTraitAccumulator<float>;
using ExtendedSumAccumulator = BasicTraitAccumulator<long double>;

// Adds one record's trait value unless it equals `missing_code`.
void add_trait_value(FloatSumAccumulator& acc, float x, float missing_code);
void add_trait_value(ExtendedSumAccumulator& acc, float x, float missing_code);

// Mean and Var from the accumulated sums (SibCorr is left at 0). With N = 0
// Mean and Var are the default NaN, with N = 1 Var is. From extended sums
// every intermediate stays extended; only Mean and Var are rounded.
TraitSummary finish_trait_summary(const FloatSumAccumulator& acc);
TraitSummary finish_trait_summary(const ExtendedSumAccumulator& acc);

// The summary of the records' traits, with the sums of the given kind.
TraitSummary summarise_traits(std::span<const PedigreeRecord> records, float missing_code,
                              TraitSums sums);

// The same for trait values alone, in the order given.
TraitSummary summarise_trait_values(std::span<const float> values, float missing_code,
                                    TraitSums sums);

}  // namespace analysis
