// What a trait's summary row means.
#include "prep/run/trait_notes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>

namespace trait {
namespace {

// A skewness past this makes the squared sib differences of the upper tail
// far larger than a normal trait gives: the flags follow the tail.
constexpr double kStrongSkew = 1.0;

// `value` where `keep`, else `otherwise`, chosen by masking the bits: a
// branch on whether a record counts would be mispredicted at every missing
// value and at every change of sex.
double chosen(bool keep, double value, double otherwise) {
  const std::uint64_t mask = -static_cast<std::uint64_t>(keep);
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(value) & mask) |
                               (std::bit_cast<std::uint64_t>(otherwise) & ~mask));
}

std::string number(double value, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

double expected_flagged(long pairs, double threshold_ratio) {
  // The upper tail of chi-square(1) beyond x is erfc(sqrt(x / 2)).
  return static_cast<double>(pairs) * std::erfc(std::sqrt(threshold_ratio / 2));
}

// Missing values stand anywhere among the others, so whether a value counts
// is weighed in rather than branched on: an uncounted one adds an exact
// zero, which leaves a sum as it was (no sum here is ever a negative zero),
// and the sums keep the order of the records.

TraitShape trait_shape(const std::vector<double>& values) {
  TraitShape shape;
  std::set<double> seen;
  // Running figures in locals of their own, so that no record waits for the
  // one before it to be stored.
  long n = 0;
  bool whole = true;
  double sum = 0;
  double smallest = std::numeric_limits<double>::infinity();
  double largest = -smallest;
  for (double v : values) {
    const bool present = std::isfinite(v);
    smallest = std::min(smallest, chosen(present, v, smallest));
    largest = std::max(largest, chosen(present, v, largest));
    n += present;
    sum += chosen(present, v, 0.0);
    if (static_cast<long>(seen.size()) <= kManyValues && present) seen.insert(v);
    whole = whole && (!present || (v >= 0 && v == std::floor(v)));
  }
  shape.n = n;
  shape.whole = whole;
  if (n > 0) shape.smallest = smallest, shape.largest = largest;
  shape.distinct = static_cast<long>(seen.size());
  if (n < 3) return shape;
  const double mean = sum / static_cast<double>(n);
  double m2 = 0, m3 = 0;
  for (double v : values) {
    const double d = chosen(std::isfinite(v), v - mean, 0.0);
    m2 += d * d;
    m3 += d * d * d;
  }
  m2 /= static_cast<double>(n);
  m3 /= static_cast<double>(n);
  shape.skewness = m2 > 0 ? m3 / std::pow(m2, 1.5) : 0;
  shape.spread = std::sqrt(m2);
  return shape;
}

SexGap sex_gap(const std::vector<double>& values, const std::vector<signed char>& sexes) {
  SexGap gap;
  const std::size_t records = std::min(values.size(), sexes.size());
  const auto counted = [&](std::size_t k) {
    const signed char sex = sexes[k];
    const bool finite = std::isfinite(values[k]);
    return finite & ((sex == 1) | (sex == 2));
  };
  // Each sex's sum and count in a local of its own: both take every record,
  // the other sex's and the uncounted as nothing.
  double sum_men = 0, sum_women = 0;
  long men = 0, women = 0;
  for (std::size_t k = 0; k < records; ++k) {
    const bool in = counted(k);
    const bool woman = sexes[k] == 2;
    sum_men += chosen(in & !woman, values[k], 0.0);
    sum_women += chosen(in & woman, values[k], 0.0);
    men += in & !woman;
    women += in & woman;
  }
  gap.men = men, gap.women = women;
  if (men < 2 || women < 2) return gap;
  const double mean[2] = {sum_men / static_cast<double>(men),
                          sum_women / static_cast<double>(women)};
  double squares = 0;
  for (std::size_t k = 0; k < records; ++k) {
    const double d = chosen(counted(k), values[k] - mean[sexes[k] == 2], 0.0);
    squares += d * d;
  }
  gap.mean_men = mean[0], gap.mean_women = mean[1];
  gap.pooled_sd = std::sqrt(squares / static_cast<double>(men + women - 2));
  if (gap.pooled_sd > 0) gap.gap = (mean[0] - mean[1]) / gap.pooled_sd;
  return gap;
}

std::string few_pairs_note(long pairs) {
  if (pairs == 0) return "no sib pairs: nothing can be flagged";
  if (pairs < kFewPairs)
    return "only " + std::to_string(pairs) +
           " sib pairs: SibCorr and the threshold rest on few pairs";
  return "";
}

std::vector<std::string> trait_notes(const PreparedTrait& prepared,
                                     const std::string& transform, long pairs,
                                     long flagged, double threshold_ratio) {
  std::vector<std::string> notes;
  if (!prepared.description.empty()) notes.push_back(prepared.description);
  if (prepared.lacking > 0)
    notes.push_back(std::to_string(prepared.lacking) +
                    " records lack a covariate; their trait is taken as missing");
  const TraitShape shape = trait_shape(prepared.values);
  if (shape.n == 0) {
    notes.push_back("no values: every trait is missing or not a number");
    return notes;
  }
  if (shape.distinct == 1) {
    notes.push_back("constant: every value is " + number(shape.smallest, "%g"));
  } else if (shape.distinct == 2) {
    notes.push_back("two values only (binary): the screen is for a quantitative trait");
  } else if (transform != "int") {
    if (shape.whole && shape.distinct <= kManyValues && shape.spread < kCoarseSpread &&
        !prepared.adjusted)
      notes.push_back("a count (whole numbers " + number(shape.smallest, "%g") + " to " +
                      number(shape.largest, "%g") +
                      "): the screen assumes a normal trait; try --transform int");
    else if (std::fabs(shape.skewness) > kStrongSkew)
      notes.push_back("strongly skewed (skewness " + number(shape.skewness, "%.1f") +
                      "): the flags follow the long tail; try --transform " +
                      // The log keeps the order and the distance of the extreme
                      // values the screen looks for; ranks pull them in.
                      (shape.smallest > 0 && shape.skewness > 0 && transform.empty()
                           ? "log"
                           : "int"));
  }
  if (shape.distinct > 2 && !prepared.sex_adjusted) {
    const SexGap gap = sex_gap(prepared.values, prepared.sexes);
    if (std::fabs(gap.gap) > kSexGap)
      notes.push_back("the sexes' means differ by " + number(std::fabs(gap.gap), "%.1f") +
                      " within-sex SD (" + number(gap.mean_men, "%.4g") + " for men, " +
                      number(gap.mean_women, "%.4g") +
                      " for women): brother-sister pairs differ by that before any "
                      "error; try --covar sex");
  }
  if (pairs < 0) return notes;
  if (pairs > 0 && threshold_ratio > 0)
    notes.push_back(
        std::to_string(flagged) + " flagged pairs; about " +
        number(expected_flagged(pairs, threshold_ratio),
               expected_flagged(pairs, threshold_ratio) < 10 ? "%.1f" : "%.0f") +
        " expected by chance (" +
        number(100 * expected_flagged(1, threshold_ratio), "%.1f") + "% of " +
        std::to_string(pairs) + " pairs) for a normal trait");
  return notes;
}

}  // namespace trait
