// The view across the traits of a set: each person's discordance with their
// family, by pedscreen-prep run's own statistic, fed as its persons.tsv is.
#include <Rcpp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame_screen.h"
#include "prep/trait/person_discordance.h"
#include "recordio/number_fields.h"

namespace {

// A figure as the report prints it (four decimals of the 4-byte value):
// the run takes Var and SibCorr from the report. NaN where it is no number.
double printed_figure(double value) {
  if (!std::isfinite(value)) return NAN;
  std::string text;
  recordio::append_fixed_field(text, static_cast<float>(value), 60, 4);
  const char* start = text.c_str();
  char* end = nullptr;
  const double figure = std::strtod(start, &end);
  return end == start || text.find('*') != std::string::npos ? NAN : figure;
}

std::uint64_t person_key(int fam, int id) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fam)) << 32) |
         static_cast<std::uint32_t>(id);
}

}  // namespace

// The coded frame's people (one per row) and, for each screened trait, the
// values as screened (NA: missing), its Var and SibCorr. People are taken
// in the order the screen takes the rows (families joined); each is
// compared with both parents when they have the trait, else with the sibs
// of their sibship. Gives the rows (1-based) of the people with a value,
// most discordant first and those without family to compare last, with
// each one's count of values and figures.
// [[Rcpp::export(name = ".person_view")]]
Rcpp::List person_view(Rcpp::IntegerVector fam, Rcpp::IntegerVector id,
                       Rcpp::IntegerVector dad, Rcpp::IntegerVector mom,
                       Rcpp::List values, Rcpp::NumericVector variance,
                       Rcpp::NumericVector sib_correlation) {
  const std::size_t n = static_cast<std::size_t>(id.size());
  const JoinedFamilies joined = join_families(n, fam.begin(), id.begin());
  const auto row_of = [&joined](std::size_t k) {
    return joined.order.empty() ? k : static_cast<std::size_t>(joined.order[k]);
  };
  // Person k is the k-th row as screened.
  std::unordered_map<std::uint64_t, std::uint32_t> person_at;
  person_at.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t r = row_of(k);
    person_at.emplace(person_key(fam[r], id[r]), static_cast<std::uint32_t>(k));
  }
  std::vector<trait::Relatives> relatives(n);
  std::unordered_map<std::string, std::uint32_t> sibship_of;  // "fam fa mo"
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t r = row_of(k);
    if (dad[r] == 0 || mom[r] == 0) continue;
    const std::string sibship = std::to_string(fam[r]) + ' ' + std::to_string(dad[r]) +
                                ' ' + std::to_string(mom[r]);
    relatives[k].sibship =
        sibship_of.emplace(sibship, static_cast<std::uint32_t>(sibship_of.size()))
            .first->second;
    const auto father = person_at.find(person_key(fam[r], dad[r]));
    const auto mother = person_at.find(person_key(fam[r], mom[r]));
    if (father != person_at.end()) relatives[k].father = father->second;
    if (mother != person_at.end()) relatives[k].mother = mother->second;
  }

  trait::DiscordanceScores scores(n);
  std::vector<int> with_value(n, 0);
  std::vector<double> screened(n);
  for (R_xlen_t t = 0; t < values.size(); ++t) {
    const Rcpp::NumericVector trait_values = values[t];
    if (static_cast<std::size_t>(trait_values.size()) != n)
      Rcpp::stop("a trait's values do not match the frame's rows");
    for (std::size_t k = 0; k < n; ++k) {
      const double value = trait_values[static_cast<R_xlen_t>(row_of(k))];
      screened[k] = ISNAN(value) ? NAN : static_cast<double>(static_cast<float>(value));
      if (!std::isnan(screened[k])) ++with_value[k];
    }
    scores.add_trait(screened, relatives, printed_figure(variance[t]),
                     printed_figure(sib_correlation[t]));
  }

  std::vector<trait::PersonDiscordance> found(n);
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < n; ++k) {
    found[k] = scores.person(k);
    if (with_value[k] > 0) order.push_back(k);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if ((found[a].traits > 0) != (found[b].traits > 0)) return found[a].traits > 0;
    return found[a].traits > 0 && found[a].score > found[b].score;
  });
  const R_xlen_t m = static_cast<R_xlen_t>(order.size());
  Rcpp::IntegerVector row(m), traits(m), compared(m);
  Rcpp::NumericVector mean_capped(m), score(m), p_value(m);
  for (R_xlen_t j = 0; j < m; ++j) {
    const std::size_t k = order[static_cast<std::size_t>(j)];
    const trait::PersonDiscordance& p = found[k];
    row[j] = static_cast<int>(row_of(k)) + 1;
    traits[j] = with_value[k];
    compared[j] = static_cast<int>(p.traits);
    mean_capped[j] = p.traits > 0 ? p.mean_capped : NA_REAL;
    score[j] = p.traits > 0 ? p.score : NA_REAL;
    p_value[j] = p.traits > 0 ? p.p_value : NA_REAL;
  }
  return Rcpp::List::create(
      Rcpp::Named("row") = row, Rcpp::Named("traits") = traits,
      Rcpp::Named("compared") = compared, Rcpp::Named("mean_capped_z2") = mean_capped,
      Rcpp::Named("score") = score, Rcpp::Named("p_value") = p_value);
}
