// Whether pedscreen's 4-byte trait sums would misstate a file's Mean or Var:
// the converted pedigree's traits summed both ways, with pedscreen's own
// accumulators.
#include "prep/trait/trait_sums.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/missing_value.h"
#include "analysis/trait_summary.h"
#include "prep/read/blanks.h"
#include "prep/read/values.h"

namespace prep {
namespace {

// A number as pedscreen reads it from a converted file: the reader's
// meaning of a trait's text. A number beyond the 4-byte range is the
// infinity pedscreen reads.
std::optional<float> trait_value(std::string_view text) {
  float value = 0;
  switch (number_of(text, value)) {
    case NumberText::number:
      return value;
    case NumberText::not_finite:
      if (std::isinf(value)) return value;
      break;
    case NumberText::decimal_comma:
    case NumberText::not_number:
      break;
  }
  return std::nullopt;
}

// The sixth blank-separated field of a line.
std::string_view sixth_field(std::string_view line) {
  for (int field = 0;; ++field) {
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find_first_of(kBlanks), line.size());
    if (field == 5) return line.substr(0, end);
    line.remove_prefix(end);
  }
}

// A 4-byte figure that overflows where the exact one is finite is off by
// all of it.
double relative(double value, double exact) {
  if (!std::isfinite(exact)) return 0;
  if (!std::isfinite(value)) return HUGE_VAL;
  const double scale = std::fabs(exact);
  if (scale == 0) return value == 0 ? 0 : HUGE_VAL;
  return std::fabs(value - exact) / scale;
}

}  // namespace

void BothSums::add(float value) {
  if (analysis::is_missing(value, code_)) return;
  if (!std::isfinite(value)) ++non_finite_;
  analysis::add_trait_value(narrow_, value, code_);
  analysis::add_trait_value(wide_, value, code_);
}

TraitSums BothSums::finish() const {
  const analysis::TraitSummary as_reported = analysis::finish_trait_summary(narrow_);
  const analysis::TraitSummary exact = analysis::finish_trait_summary(wide_);
  TraitSums sums;
  sums.read = true;
  sums.values = wide_.N;
  sums.non_finite = non_finite_;
  sums.mean_4byte = as_reported.Mean, sums.var_4byte = as_reported.Var;
  sums.mean_exact = exact.Mean, sums.var_exact = exact.Var;
  return sums;
}

TraitSums sum_traits(const std::string& pedigree_path, const std::string& missing_code) {
  const auto code = trait_value(missing_code);
  std::ifstream in(pedigree_path, std::ios::binary);
  if (!code || !in) return TraitSums{};
  BothSums both(*code);
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    const std::string_view field = sixth_field(line);
    if (field.empty()) continue;
    const auto value = trait_value(field);
    // A first line of column names holds no trait.
    if (!value && std::exchange(first, false)) continue;
    first = false;
    if (!value) {
      TraitSums unread;
      unread.non_finite = both.finish().non_finite;
      return unread;
    }
    both.add(*value);
  }
  return both.finish();
}

TraitSums sum_trait_values(const std::vector<float>& values, float missing_code) {
  BothSums both(missing_code);
  for (float value : values) both.add(value);
  return both.finish();
}

TraitSums sums_beside_reported(std::span<const float> values, float missing_code,
                               double reported_mean, double reported_var) {
  const analysis::TraitSummary exact = analysis::summarise_trait_values(
      values, missing_code, analysis::TraitSums::extended);
  TraitSums sums;
  sums.read = true;
  sums.values = exact.N;
  for (float value : values) {
    const bool counted = !analysis::is_missing(value, missing_code);
    const bool finite = std::isfinite(value);
    sums.non_finite += counted && !finite;
  }
  sums.mean_4byte = reported_mean, sums.var_4byte = reported_var;
  sums.mean_exact = exact.Mean, sums.var_exact = exact.Var;
  return sums;
}

double sums_drift(const TraitSums& sums) {
  if (!sums.read) return 0;
  // A mean near zero (residuals, a centred trait) is judged against the
  // spread of the trait, not against itself: an error of 1e-6 on a mean of
  // 1e-7 moves nothing the screen computes.
  const double spread = std::sqrt(std::fabs(sums.var_exact));
  const double mean_drift = spread > std::fabs(sums.mean_exact) && std::isfinite(spread)
                                ? std::fabs(sums.mean_4byte - sums.mean_exact) / spread
                                : relative(sums.mean_4byte, sums.mean_exact);
  return std::max(std::isfinite(mean_drift) ? mean_drift : 0.0,
                  relative(sums.var_4byte, sums.var_exact));
}

}  // namespace prep
