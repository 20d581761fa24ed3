// What a trait's summary row means.
#include "prep/run/trait_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace trait {
namespace {

// A skewness past this makes the squared sib differences of the upper tail
// far larger than a normal trait gives: the flags follow the tail.
constexpr double kStrongSkew = 1.0;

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
  double sum = 0;
  double smallest = std::numeric_limits<double>::infinity();
  double largest = -smallest;
  for (double v : values) {
    const bool present = std::isfinite(v);
    smallest = present ? std::min(smallest, v) : smallest;
    largest = present ? std::max(largest, v) : largest;
    shape.n += present;
    sum += present ? v : 0.0;
    if (static_cast<long>(seen.size()) <= kManyValues && present) seen.insert(v);
    shape.whole = shape.whole && (!present || (v >= 0 && v == std::floor(v)));
  }
  if (shape.n > 0) shape.smallest = smallest, shape.largest = largest;
  shape.distinct = static_cast<long>(seen.size());
  if (shape.n < 3) return shape;
  const double mean = sum / static_cast<double>(shape.n);
  double m2 = 0, m3 = 0;
  for (double v : values) {
    const double d = std::isfinite(v) ? v - mean : 0.0;
    m2 += d * d;
    m3 += d * d * d;
  }
  m2 /= static_cast<double>(shape.n);
  m3 /= static_cast<double>(shape.n);
  shape.skewness = m2 > 0 ? m3 / std::pow(m2, 1.5) : 0;
  shape.spread = std::sqrt(m2);
  return shape;
}

SexGap sex_gap(const std::vector<double>& values, const std::vector<signed char>& sexes) {
  SexGap gap;
  double sum[2] = {0, 0};
  long n[2] = {0, 0};
  const std::size_t records = std::min(values.size(), sexes.size());
  // Men at 0, women at 1; a record of neither sex counts on the men's side
  // as nothing.
  const auto counted = [&](std::size_t k) {
    return std::isfinite(values[k]) & ((sexes[k] == 1) | (sexes[k] == 2));
  };
  const auto side = [&](std::size_t k) { return sexes[k] == 2 ? 1 : 0; };
  for (std::size_t k = 0; k < records; ++k) {
    const bool in = counted(k);
    sum[side(k)] += in ? values[k] : 0.0;
    n[side(k)] += in;
  }
  gap.men = n[0], gap.women = n[1];
  if (n[0] < 2 || n[1] < 2) return gap;
  const double mean[2] = {sum[0] / static_cast<double>(n[0]),
                          sum[1] / static_cast<double>(n[1])};
  double squares = 0;
  for (std::size_t k = 0; k < records; ++k) {
    const double d = counted(k) ? values[k] - mean[side(k)] : 0.0;
    squares += d * d;
  }
  gap.mean_men = mean[0], gap.mean_women = mean[1];
  gap.pooled_sd = std::sqrt(squares / static_cast<double>(n[0] + n[1] - 2));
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
