// The screen of a frame's coded records with the program's capacity that
// fits, and its findings mapped back to the frame's rows.
#include <Rcpp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "column_rows.h"
#include "frame_screen.h"
#include "prep/results/outlier_rows.h"
#include "prep/trait/trait_sums.h"
#include "report_string.h"

namespace {

const char* outcome_name(FrameScreen::Outcome outcome) {
  switch (outcome) {
    case FrameScreen::Outcome::screened:
      return "screened";
    case FrameScreen::Outcome::structure_errors:
      return "structure errors";
    case FrameScreen::Outcome::record_capacity:
      return "record capacity";
    case FrameScreen::Outcome::pair_capacity:
      return "pair capacity";
    case FrameScreen::Outcome::no_storage:
      return "no storage";
  }
  return "";
}

bool beyond_capacity(const FrameScreen& screen) {
  return screen.outcome == FrameScreen::Outcome::record_capacity ||
         screen.outcome == FrameScreen::Outcome::pair_capacity;
}

}  // namespace

// Memory for the screens of one call, kept while the call screens trait
// after trait (.screen_codes). The call gives it back when it ends
// (.release_screen_memory): left to the collector, the pages of call after
// call would be held until it ran.
// [[Rcpp::export(name = ".screen_memory")]]
SEXP screen_memory() { return Rcpp::XPtr<ScreenMemory>(new ScreenMemory, true); }

// [[Rcpp::export(name = ".release_screen_memory")]]
void release_screen_memory(SEXP memory) { Rcpp::XPtr<ScreenMemory>(memory).release(); }

// Screens the coded frame: with pedscreen's capacities, or pedscreen-large's
// when the frame outgrows them or pedscreen's 4-byte sums would misstate it. Rows
// are 1-based rows of the frame. The report is given back when kept, and
// with structure errors, whose messages are its lines. The screen's tables
// are taken from `memory` (.screen_memory) when it is not NULL.
// [[Rcpp::export(name = ".screen_codes")]]
Rcpp::List screen_codes(Rcpp::IntegerVector fam, Rcpp::IntegerVector id,
                        Rcpp::IntegerVector dad, Rcpp::IntegerVector mom,
                        Rcpp::IntegerVector sex, Rcpp::NumericVector trait,
                        double missing_code, std::string file_name,
                        std::string trait_name, bool keep_report, SEXP memory) {
  ScreenMemory* const kept_memory =
      Rf_isNull(memory) ? nullptr : Rcpp::XPtr<ScreenMemory>(memory).get();
  const R_xlen_t n = id.size();
  std::vector<float> traits(static_cast<std::size_t>(n));
  const float code = static_cast<float>(missing_code);
  // NA takes the missing code. Chosen by a mask rather than a branch: in a
  // study where half the values are missing, no branch could be foreseen.
  const double* const values = trait.begin();
  const auto code_bits = std::bit_cast<std::uint32_t>(code);
  for (R_xlen_t k = 0; k < n; ++k) {
    const double v = values[k];
    const std::uint32_t missing = 0u - static_cast<std::uint32_t>(std::isnan(v));
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(v));
    traits[static_cast<std::size_t>(k)] =
        std::bit_cast<float>((bits & ~missing) | (code_bits & missing));
  }
  FrameInput input;
  input.n = static_cast<std::size_t>(n);
  input.fam = fam.begin();
  input.id = id.begin();
  input.fa = dad.begin();
  input.mo = mom.begin();
  input.sex = sex.begin();
  input.trait = traits.data();
  input.missing_code = code;
  input.file_name = file_name;
  input.trait_name = trait_name;
  // A family split over the frame's rows is screened as one block: row
  // order is the frame's, not the pedigree's.
  const JoinedFamilies joined = join_families(input.n, input.fam, input.id);
  if (joined.joined > 0) input.order = joined.order.data();
  // The traits in the order the records are screened, as pedscreen sums them.
  std::vector<float> in_order;
  if (input.order) {
    in_order.resize(traits.size());
    for (std::size_t k = 0; k < in_order.size(); ++k)
      in_order[k] = traits[input.order[k]];
  }
  const std::span<const float> screened_traits(input.order ? in_order : traits);

  // A kept report is written when first read, from the records as screened:
  // most calls never read it.
  Rcpp::RawVector kept(Rcpp::no_init(
      keep_report ? n * static_cast<R_xlen_t>(screened_record_bytes()) : 0));
  void* const kept_records = keep_report ? static_cast<void*>(kept.begin()) : nullptr;
  // The pairs' columns are written straight into the vectors returned;
  // the people, by id at first, then become rows.
  Rcpp::IntegerVector row1, row2;
  Rcpp::NumericVector tr1, tr2, d2;
  Rcpp::LogicalVector flagged, only_pair;
  const PairRoom pair_room = [&](std::size_t pairs) {
    const auto rows = static_cast<R_xlen_t>(pairs);
    row1 = Rcpp::IntegerVector(Rcpp::no_init(rows));
    row2 = Rcpp::IntegerVector(Rcpp::no_init(rows));
    tr1 = Rcpp::NumericVector(Rcpp::no_init(rows));
    tr2 = Rcpp::NumericVector(Rcpp::no_init(rows));
    d2 = Rcpp::NumericVector(Rcpp::no_init(rows));
    flagged = Rcpp::LogicalVector(Rcpp::no_init(rows));
    only_pair = Rcpp::LogicalVector(Rcpp::no_init(rows));
    return PairColumns{row1.begin(), row2.begin(),    tr1.begin(),      tr2.begin(),
                       d2.begin(),   flagged.begin(), only_pair.begin()};
  };
  // pedscreen's screen, or pedscreen-large's where the frame outgrows it or
  // pedscreen's 4-byte sums misstate Mean or Var (the rule run follows for
  // every trait): judged beside the figures pedscreen reported, which its
  // extended sums are taken beside.
  FrameScreen screen =
      screen_frame(input, false, pair_room, false, kept_records, kept_memory);
  bool large = beyond_capacity(screen);
  if (!large && screen.outcome != FrameScreen::Outcome::no_storage)
    large = prep::sums_misstate(prep::sums_beside_reported(
        screened_traits, code, screen.summary[3], screen.summary[4]));
  if (large)
    screen = screen_frame(input, true, pair_room, false, kept_records, kept_memory);
  if (beyond_capacity(screen))
    Rcpp::stop(
        "the frame holds more records or sib pairs than even pedscreen-large "
        "holds (" +
        large_capacity_text() + "): screen the families in parts");
  if (screen.outcome == FrameScreen::Outcome::no_storage)
    Rcpp::stop("the screen's tables could not be obtained (out of memory)");

  // The row of each (family, individual); the first, should one repeat. An
  // open-addressed table of rows, which hold their own keys: one probe for
  // most, and no allocation per row.
  auto person = [](int f, int i) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(f)) << 32) |
           static_cast<std::uint32_t>(i);
  };
  std::size_t slots = 2;
  int bits = 1;
  for (; slots < 2 * static_cast<std::size_t>(n); slots *= 2) ++bits;
  const int* const row_fam = fam.begin();
  const int* const row_id = id.begin();
  std::vector<int> rows_at;  // 1-based rows; 0: empty slot
  auto slot_of = [&](std::uint64_t k) {
    std::size_t at = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    for (int r; (r = rows_at[at]) != 0 && person(row_fam[r - 1], row_id[r - 1]) != k;)
      at = (at + 1) & (slots - 1);
    return at;
  };
  if (!screen.pair_fam.empty()) {
    rows_at.assign(slots, 0);
    for (R_xlen_t k = 0; k < n; ++k) {
      const std::size_t at = slot_of(person(row_fam[k], row_id[k]));
      if (rows_at[at] == 0) rows_at[at] = static_cast<int>(k) + 1;
    }
  }
  const auto row_of = [&](int f, int i) { return rows_at[slot_of(person(f, i))]; };
  auto rows = [&](const std::vector<int>& f, const std::vector<int>& i) {
    Rcpp::IntegerVector r(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) r[k] = row_of(f[k], i[k]);
    return r;
  };
  // The pairs' people, written as ids, become rows where they stand.
  for (Rcpp::IntegerVector* ids : {&row1, &row2}) {
    int* const people = ids->begin();
    for (std::size_t k = 0; k < screen.pair_fam.size(); ++k)
      people[k] = row_of(screen.pair_fam[k], people[k]);
  }
  // The report of structure errors is their lines, which the screen wrote.
  SEXP report = R_NilValue;
  if (keep_report && screen.outcome == FrameScreen::Outcome::screened)
    report = written_report_string(kept, code, file_name, trait_name, large);
  else if (keep_report || screen.outcome == FrameScreen::Outcome::structure_errors)
    report = report_string(screen.report);
  Rcpp::Shield<SEXP> kept_report(report);
  Rcpp::NumericVector summary(screen.summary, screen.summary + 9);
  summary.attr("names") = Rcpp::CharacterVector::create(
      "N", "Min", "Max", "Mean", "Var", "SibCorr", "ED2", "SDD2", "threshold");
  return Rcpp::List::create(
      Rcpp::Named("outcome") = outcome_name(screen.outcome), Rcpp::Named("large") = large,
      Rcpp::Named("report") = report, Rcpp::Named("summary") = summary,
      Rcpp::Named("row1") = row1, Rcpp::Named("row2") = row2, Rcpp::Named("tr1") = tr1,
      Rcpp::Named("tr2") = tr2, Rcpp::Named("D2") = d2, Rcpp::Named("flagged") = flagged,
      Rcpp::Named("only_pair") = only_pair,
      Rcpp::Named("outlier_row") = rows(screen.outlier_fam, screen.outlier_id),
      Rcpp::Named("error_kind") = screen.error_kind,
      Rcpp::Named("error_row") = screen.error_line,
      Rcpp::Named("error_other_row") = screen.error_other_line,
      Rcpp::Named("families_joined") = static_cast<double>(joined.joined),
      Rcpp::Named("first_joined_row") = static_cast<double>(joined.first_row) + 1);
}

// Each outlier's most extreme flagged pair as outliers.txt of pedscreen-prep
// run gives it: the sib, its D2 and D2 over the threshold, and whether the
// pair is its sibship's only one. Of the pairs, those `flagged` are looked
// at. People are the frame's rows (1-based) and come back as rows; the
// outlier's value is its trait in the flagged pairs.
// [[Rcpp::export(name = ".outlier_pairs")]]
Rcpp::List outlier_pairs(Rcpp::IntegerVector outlier_row, Rcpp::IntegerVector row1,
                         Rcpp::IntegerVector row2, Rcpp::NumericVector tr1,
                         Rcpp::NumericVector tr2, Rcpp::NumericVector d2,
                         Rcpp::LogicalVector only_pair, Rcpp::LogicalVector flagged,
                         double threshold) {
  trait::ReportPairs pairs;
  pairs.threshold = threshold;
  std::vector<prep::KeyEntry> key;
  std::unordered_map<long, double> value_of;
  const auto person = [&key](long row) {
    prep::KeyEntry entry;
    entry.id = row;
    entry.original_id = std::to_string(row);
    key.push_back(entry);
  };
  const R_xlen_t pair_count = row1.size();
  // Room for every flagged pair and its two people, and for the outliers,
  // taken at once: the people's entries hold strings, dear to move.
  std::size_t flagged_count = 0;
  for (R_xlen_t k = 0; k < pair_count; ++k) flagged_count += flagged[k] == TRUE;
  pairs.pairs.reserve(flagged_count);
  key.reserve(2 * flagged_count + static_cast<std::size_t>(outlier_row.size()));
  value_of.reserve(2 * flagged_count);
  for (R_xlen_t k = 0; k < pair_count; ++k) {
    if (flagged[k] != TRUE) continue;
    trait::ReportPair pair;
    pair.first = row1[k];
    pair.second = row2[k];
    pair.first_value = tr1[k];
    pair.second_value = tr2[k];
    pair.d2 = d2[k];
    pair.only_pair = only_pair[k] == TRUE;
    pairs.pairs.push_back(pair);
    person(row1[k]);
    person(row2[k]);
    value_of.emplace(row1[k], tr1[k]);
    value_of.emplace(row2[k], tr2[k]);
  }
  std::vector<std::pair<long, long>> outliers;
  outliers.reserve(static_cast<std::size_t>(outlier_row.size()));
  for (const int row : outlier_row) {
    outliers.emplace_back(0, row);
    person(row);
  }
  std::vector<trait::OutlierRow> rows;
  std::string error;
  if (!trait::outlier_rows(outliers, pairs, key, rows, error)) Rcpp::stop(error);
  const R_xlen_t n = static_cast<R_xlen_t>(rows.size());
  Rcpp::IntegerVector sib(n);
  Rcpp::NumericVector value(n), pair_d2(n), ratio(n);
  Rcpp::LogicalVector either(n);
  for (R_xlen_t k = 0; k < n; ++k) {
    const trait::OutlierRow& row = rows[static_cast<std::size_t>(k)];
    const auto found = value_of.find(outlier_row[k]);
    value[k] = found == value_of.end() ? NA_REAL : found->second;
    const bool paired = !row.sib.empty();
    sib[k] = paired ? std::stoi(row.sib) : NA_INTEGER;
    pair_d2[k] = paired ? row.d2 : NA_REAL;
    ratio[k] = paired ? row.ratio : NA_REAL;
    either[k] = row.either;
  }
  return Rcpp::List::create(Rcpp::Named("value") = value, Rcpp::Named("sib_row") = sib,
                            Rcpp::Named("D2") = pair_d2, Rcpp::Named("ratio") = ratio,
                            Rcpp::Named("either") = either);
}

// [[Rcpp::init]]
void register_classes(DllInfo* dll) {
  register_report_string(dll);
  register_column_rows(dll);
}
