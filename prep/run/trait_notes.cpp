// What a trait's summary row means.
#include "prep/run/trait_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

TraitShape trait_shape(const std::vector<double>& values) {
  TraitShape shape;
  std::set<double> seen;
  double sum = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    if (shape.n == 0) shape.smallest = shape.largest = v;
    shape.smallest = std::min(shape.smallest, v);
    shape.largest = std::max(shape.largest, v);
    ++shape.n;
    sum += v;
    if (static_cast<long>(seen.size()) <= kManyValues) seen.insert(v);
    shape.whole = shape.whole && v >= 0 && v == std::floor(v);
  }
  shape.distinct = static_cast<long>(seen.size());
  if (shape.n < 3) return shape;
  const double mean = sum / static_cast<double>(shape.n);
  double m2 = 0, m3 = 0;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    m2 += (v - mean) * (v - mean);
    m3 += (v - mean) * (v - mean) * (v - mean);
  }
  m2 /= static_cast<double>(shape.n);
  m3 /= static_cast<double>(shape.n);
  shape.skewness = m2 > 0 ? m3 / std::pow(m2, 1.5) : 0;
  shape.spread = std::sqrt(m2);
  return shape;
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
                      (shape.smallest > 0 && shape.skewness > 0 && transform.empty()
                           ? "log or int"
                           : "int"));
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
