// A trait made ready for the screen as a table is read.
#include "prep/trait/trait_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "prep/trait/float_text.h"
#include "prep/trait/transforms.h"
#include "prep/read/values.h"

namespace trait {
namespace {

// "sex, age": the covariates as the user listed them.
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // The separator goes before every name but the first.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

bool TraitPreparation::bind(const std::vector<std::string>& names, std::size_t sex_column,
                            std::string& error, const std::string& listing) {
  // Factors not already among the covariates are appended, compared with same_name, so a factor
  // that is also listed as a covariate appears only once.
  std::vector<std::string> wanted = request_.covariates;
  for (const std::string& factor : request_.factors) {
    bool listed = false;
    for (const std::string& name : wanted)
      listed = listed || prep::same_name(name, factor);
    if (!listed) wanted.push_back(factor);
  }
  for (const std::string& name : wanted) {
    if (name.empty()) {
      error = "an empty covariate name";
      return false;
    }
    Covariate covariate;
    covariate.name = name;
    std::size_t column = names.size();
    if (prep::same_name(name, "sex")) {
      column = sex_column;
      covariate.sex = true;
    }
    // The name search runs only while no column has been found, so "sex" resolves to `sex_column`
    // without looking at the names.
    for (std::size_t c = 0; c < names.size() && column == names.size(); ++c)
      if (prep::same_name(names[c], name)) column = c;
    // Sex counts as adjusted for whenever a covariate resolves to the sex column, whatever the
    // covariate is called.
    prepared_.sex_adjusted = prepared_.sex_adjusted || column == sex_column;
    if (column >= names.size()) {
      std::string all = listing;
      // Without a given listing, each table name is appended after a space.
      if (listing.empty())
        for (const std::string& n : names) all += " " + n;
      error = "no covariate column named '" + name + "'; the columns are" + all;
      return false;
    }
    for (const std::string& factor : request_.factors)
      covariate.factor = covariate.factor || prep::same_name(factor, name);
    columns_.push_back(column);
    covariates_.push_back(std::move(covariate));
  }
  return true;
}

void TraitPreparation::add_trait(long line, std::string_view trait) {
  // The text as convert writes it; empty when missing.
  double value = NAN;
  // Text that is empty or not a number becomes NaN, which is missing.
  if (!prep::double_of(trait, value)) value = NAN;
  values_.push_back(value);
  // Lines are kept only when something is asked, so only then do lines_ and values_ line up record
  // by record.
  if (active()) lines_.push_back(line);
}

void TraitPreparation::add_without_covariates(long line, std::string_view trait) {
  add_trait(line, trait);
  // An empty text per covariate keeps every covariate's texts at one entry per record.
  for (Covariate& covariate : covariates_) covariate.texts.emplace_back();
}

bool TraitPreparation::finish(std::string& error) {
  // Without an adjustment or a transform the values are the prepared ones:
  // handed over, not copied.
  if (!active()) {
    prepared_.values = std::move(values_);
    return true;
  }
  // values_ keeps the values as read, so the loop below can tell a value lost in the arithmetic
  // from one that was missing.
  prepared_.values = values_;
  if (!request_.transform.empty() && request_.transform != "log" &&
      request_.transform != "int") {
    error = "unknown transform '" + request_.transform + "': log or int";
    return false;
  }
  std::vector<double>& values = prepared_.values;
  std::string done;
  // Steps run in a fixed order, log, then adjustment, then ranks, and suffix_ records them in that
  // order, e.g. _log_res_int.
  if (request_.transform == "log") {
    if (!log_values(values, lines_, error)) return false;
    suffix_ += "_log";
    done = "log";
  }
  if (!covariates_.empty()) {
    std::vector<std::string> names;
    for (const Covariate& covariate : covariates_) names.push_back(covariate.name);
    if (!build_design(values, covariates_, lines_, missing_, design_, error) ||
        !fit_least_squares(design_, values, names, prepared_.fit, error))
      return false;
    // The residuals are NaN for every record outside the design, both those missing the trait and
    // those lacking a covariate.
    values = prepared_.fit.residuals;
    prepared_.adjusted = true;
    prepared_.lacking = static_cast<long>(design_.lacking.size());
    suffix_ += "_res";
    char r2[32];
    std::snprintf(r2, sizeof r2, "%.2f", prepared_.fit.r_squared);
    // For example, "log, then adjusted for sex, age (R² 0.41)".
    done += std::string(done.empty() ? "" : ", then ") + "adjusted for " + joined(names) +
            " (R² " + r2 + ")";
  }
  if (request_.transform == "int") {
    values = inverse_normal_ranks(values);
    suffix_ += "_int";
    done += std::string(done.empty() ? "" : ", then ") + "inverse normal ranks";
  }
  prepared_.description = done;
  for (std::size_t r = 0; r < values.size(); ++r) {
    // pedscreen stores 4-byte reals: a value past their range would be
    // written as infinity, and one lost in the arithmetic as nothing.
    const bool lost =
        std::isfinite(values_[r]) && std::isnan(values[r]) &&
        !std::binary_search(design_.lacking.begin(), design_.lacking.end(), r);
    // A NaN fails the comparison and so passes as missing; an infinity or anything beyond the
    // float range fails.
    if (lost || std::fabs(values[r]) > std::numeric_limits<float>::max()) {
      error = "the trait of " +
              (r < lines_.size() ? "line " + std::to_string(lines_[r])
                                 : "record " + std::to_string(r + 1)) +
              " becomes a value pedscreen cannot store (beyond ±3.4e38)";
      return false;
    }
  }
  // A record whose value is not finite keeps an empty text, which is written as missing.
  texts_.resize(values.size());
  for (std::size_t r = 0; r < values.size(); ++r)
    if (std::isfinite(values[r])) texts_[r] = float_text(values[r]);
  // Covariates are no longer needed once the texts are made.
  covariates_.clear();
  return true;
}

const PreparedTrait& TraitPreparation::prepared(const std::string& original) {
  // For example, "bmi" with the suffix "_log_res" becomes "bmi_log_res".
  prepared_.name = original + suffix_;
  return prepared_;
}

std::vector<LackingRecord> TraitPreparation::lacking_records() const {
  std::vector<LackingRecord> records;
  for (std::size_t k = 0; k < design_.lacking.size(); ++k)
    records.push_back({lines_[design_.lacking[k]],
                       "covariate " + design_.lacking_covariate[k] +
                           " has no value; the trait is written as missing"});
  return records;
}

std::string adjustment_table(const PreparedTrait& prepared) {
  std::string table = "term\testimate\tstandard_error\tt\n";
  char line[256];
  for (const Term& term : prepared.fit.terms) {
    // Each row is the term's name followed by its tab-separated estimate, standard error and t.
    std::snprintf(line, sizeof line, "\t%.10g\t%.6g\t%.4f\n", term.estimate,
                  term.standard_error, term.t);
    table += term.name + line;
  }
  // The closing lines start with "#" and give the records fitted and R².
  std::snprintf(line, sizeof line, "# n\t%ld\n# R2\t%.6f\n", prepared.fit.n,
                prepared.fit.r_squared);
  return table + line;
}

}  // namespace trait
