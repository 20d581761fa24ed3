// The trait made ready for the screen by pedscreen-prep's own preparation:
// the frame's trait and covariates are handed to it as the fields of a
// table whose records are the frame's rows, and the values it writes come
// back as the 4-byte reals pedscreen reads from them.
#include <Rcpp.h>

#include <charconv>
#include <cmath>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prep/read/values.h"
#include "prep/run/trait_notes.h"
#include "prep/trait/missing_code.h"
#include "prep/trait/trait_preparation.h"

namespace {

// Field `column` of one row of the covariates, each a character column.
struct CovariateRow {
  const std::vector<Rcpp::CharacterVector>* columns;
  R_xlen_t row;
  std::string_view operator[](std::size_t column) const {
    SEXP text = (*columns)[column][row];
    return text == NA_STRING ? std::string_view() : std::string_view(CHAR(text));
  }
};

// The shortest text that reads back as the same double: the trait's value
// as a table would hold it.
std::string exact_text(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end.ptr);
}

// The preparation names records by their line in a file; here they are the
// frame's rows.
std::string in_rows(const std::string& message) {
  static const std::regex line("\\bline ([0-9]+)");
  return std::regex_replace(message, line, "row $1");
}

}  // namespace

// Prepares `trait` (NA where missing) as pedscreen-prep does: the log, the
// least-squares adjustment for `covariates` (character columns named by
// `names`; those marked in `factor` are categories; the one named sex, any
// case, holds the pedigree's sex codes, unless `sex_named` is false: the
// columns of a formula's design are numbers) and the inverse normal ranks, as
// `transform` ("", "log" or "int") asks.
// [[Rcpp::export(name = ".prepare_trait")]]
Rcpp::List prepare_trait(Rcpp::NumericVector trait, Rcpp::List covariates,
                         Rcpp::CharacterVector names, Rcpp::LogicalVector factor,
                         std::string transform, std::string trait_name, bool sex_named) {
  trait::TraitRequest request;
  std::vector<std::string> columns;
  std::size_t sex_column = static_cast<std::size_t>(names.size());
  for (R_xlen_t c = 0; c < names.size(); ++c) {
    const std::string name(names[c]);
    columns.push_back(name);
    // Listed in the given order, which is the order of the terms.
    request.covariates.push_back(name);
    if (factor[c]) request.factors.push_back(name);
    if (sex_named && prep::same_name(name, "sex"))
      sex_column = static_cast<std::size_t>(c);
  }
  request.transform = transform;
  trait::TraitPreparation preparation(request, {});
  std::string error;
  if (!preparation.bind(columns, sex_column, error)) Rcpp::stop(error);

  std::vector<Rcpp::CharacterVector> texts;
  for (R_xlen_t c = 0; c < covariates.size(); ++c)
    texts.emplace_back(Rcpp::CharacterVector(covariates[c]));
  const R_xlen_t n = trait.size();
  for (R_xlen_t r = 0; r < n; ++r) {
    const std::string value = ISNAN(trait[r]) ? std::string() : exact_text(trait[r]);
    preparation.add(static_cast<long>(r) + 1, value, CovariateRow{&texts, r});
  }
  if (!preparation.finish(error)) Rcpp::stop(in_rows(error));

  const trait::PreparedTrait& prepared = preparation.prepared(trait_name);
  Rcpp::NumericVector screened(n);
  std::vector<double> written(static_cast<std::size_t>(n));
  for (R_xlen_t r = 0; r < n; ++r) {
    const std::string& text = preparation.text(static_cast<std::size_t>(r));
    // The value pedscreen reads from the text written.
    float value = 0;
    if (text.empty() || prep::number_of(text, value) != prep::NumberText::number) {
      screened[r] = NA_REAL;
      written[static_cast<std::size_t>(r)] = NAN;
    } else {
      screened[r] = value;
      written[static_cast<std::size_t>(r)] = value;
    }
  }
  const std::size_t code = trait::free_missing_code(written);
  if (code == std::size(trait::kMissingValues))
    Rcpp::stop("every missing code tried is a value of the prepared trait");
  const std::size_t terms = prepared.fit.terms.size();
  Rcpp::CharacterVector term(terms);
  Rcpp::NumericVector estimate(terms), standard_error(terms), t(terms);
  for (std::size_t k = 0; k < terms; ++k) {
    term[k] = prepared.fit.terms[k].name;
    estimate[k] = prepared.fit.terms[k].estimate;
    standard_error[k] = prepared.fit.terms[k].standard_error;
    t[k] = prepared.fit.terms[k].t;
  }
  return Rcpp::List::create(
      Rcpp::Named("values") = screened,
      Rcpp::Named("name") = prep::plain_name(prepared.name),
      Rcpp::Named("description") = prepared.description,
      Rcpp::Named("missing_code") = static_cast<double>(trait::kMissingValues[code]),
      Rcpp::Named("adjusted") = prepared.adjusted,
      Rcpp::Named("sex_adjusted") = prepared.sex_adjusted, Rcpp::Named("term") = term,
      Rcpp::Named("estimate") = estimate, Rcpp::Named("standard_error") = standard_error,
      Rcpp::Named("t") = t, Rcpp::Named("n") = static_cast<double>(prepared.fit.n),
      Rcpp::Named("r_squared") = prepared.fit.r_squared,
      Rcpp::Named("lacking") = static_cast<double>(prepared.lacking));
}

namespace {

// The notes advise the command line's options; R has an argument for each.
std::string in_arguments(std::string note) {
  static const std::pair<const char*, const char*> kArguments[] = {
      {"--transform int", "transform = \"int\""},
      {"--transform log", "transform = \"log\""},
      {"--covar sex", "covar = \"sex\""},
  };
  for (const auto& [option, argument] : kArguments)
    for (std::size_t at; (at = note.find(option)) != std::string::npos;)
      note.replace(at, std::char_traits<char>::length(option), argument);
  return note;
}

}  // namespace

// The notes pedscreen-prep run gives a trait beside its figures: its shape
// (constant, binary, a count, skewed, the sexes apart), the preparation, the
// flagged pairs against those expected by chance and too few pairs, from
// `values` as screened (NA where missing) and the records' sex codes.
// [[Rcpp::export(name = ".trait_notes")]]
Rcpp::CharacterVector trait_notes(Rcpp::NumericVector values, Rcpp::IntegerVector sexes,
                                  std::string description, double lacking, bool adjusted,
                                  bool sex_adjusted, std::string transform, double pairs,
                                  double flagged, double threshold_ratio, bool screened) {
  trait::PreparedTrait prepared;
  prepared.description = description;
  prepared.lacking = static_cast<long>(lacking);
  prepared.adjusted = adjusted;
  prepared.sex_adjusted = sex_adjusted;
  // R's NA is a NaN, which the notes take as missing as they do any NaN.
  prepared.values.assign(values.begin(), values.end());
  prepared.sexes.resize(static_cast<std::size_t>(sexes.size()));
  const int* const sex = sexes.begin();
  for (std::size_t k = 0; k < prepared.sexes.size(); ++k)
    prepared.sexes[k] = static_cast<signed char>(sex[k] == 1 || sex[k] == 2 ? sex[k] : 0);
  const long screened_pairs = screened ? static_cast<long>(pairs) : -1;
  std::vector<std::string> notes =
      trait::trait_notes(prepared, transform == "none" ? "" : transform, screened_pairs,
                         static_cast<long>(flagged), threshold_ratio);
  if (screened) {
    const std::string few = trait::few_pairs_note(screened_pairs);
    if (!few.empty()) notes.push_back(few);
  }
  Rcpp::CharacterVector out(notes.size());
  for (std::size_t k = 0; k < notes.size(); ++k) out[k] = in_arguments(notes[k]);
  return out;
}

// The code pedscreen-prep writes for a missing trait in the file it
// converts: the first of its codes that no value of the trait takes; NA when
// every one is a value.
// [[Rcpp::export(name = ".free_missing_code")]]
double free_missing_code_of(Rcpp::NumericVector values) {
  // Read where the frame holds them: a study's values need no copy.
  const std::size_t code = trait::free_missing_code(
      std::span<const double>(values.begin(), static_cast<std::size_t>(values.size())));
  return code == std::size(trait::kMissingValues)
             ? NA_REAL
             : static_cast<double>(trait::kMissingValues[code]);
}
