// What a trait's summary row means: the flagged pairs expected by chance,
// and the shapes of trait the screen does not suit.
#pragma once

#include <string>
#include <vector>

#include "prep/trait/trait_preparation.h"

namespace trait {

// Below this many sib pairs the correlation and the threshold rest on little.
inline constexpr long kFewPairs = 30;

// What a screen of `pairs` sib pairs cannot say, or empty when there are
// enough of them.
std::string few_pairs_note(long pairs);

// Flagged pairs expected by chance when the trait is normal within sibships:
// D2 / E(D2) is then chi-square with one degree of freedom, and a pair is
// flagged beyond `threshold_ratio` (the threshold over E(D2), 1 + 4√2).
double expected_flagged(long pairs, double threshold_ratio);

struct TraitShape {
  long n = 0;         // values present
  long distinct = 0;  // counted up to kManyValues + 1
  double skewness = 0;
  bool whole = true;  // every value a whole number at or above 0
  double smallest = 0, largest = 0;
  double spread = 0;  // standard deviation
};
inline constexpr long kManyValues = 30;
// Whole numbers are a count, coarse beside a normal curve, when a step of 1
// is more than a third of their standard deviation; heights in whole
// centimetres are not.
inline constexpr double kCoarseSpread = 3;

TraitShape trait_shape(const std::vector<double>& values);

// How far apart the sexes lie: the difference of the two sexes' means over
// the pooled within-sex standard deviation (Cohen's d). A brother and a
// sister differ by that gap before any error.
struct SexGap {
  long men = 0, women = 0;  // values present of sex 1 and of sex 2
  double mean_men = 0, mean_women = 0;
  double pooled_sd = 0;
  double gap = 0;  // (mean_men - mean_women) / pooled_sd; 0 when it cannot be said
};
// Past this gap the flags fall on brother-sister pairs: adjust for sex.
inline constexpr double kSexGap = 0.5;

SexGap sex_gap(const std::vector<double>& values, const std::vector<signed char>& sexes);

// The notes of a trait: the shape of its values, the preparation, and,
// when it was screened (pairs >= 0), the flagged pairs against those
// expected by chance. Too few pairs are the run's note (few_pairs_note).
std::vector<std::string> trait_notes(const PreparedTrait& prepared,
                                     const std::string& transform, long pairs,
                                     long flagged, double threshold_ratio);

}  // namespace trait
