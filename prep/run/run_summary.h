// One row per trait of a run, with its notes: what the console, the page
// and summary.tsv show.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trait {

struct SummaryRow {
  std::string trait;     // as the file names it
  std::string screened;  // as screened: TRAIT_res, TRAIT_int, ...
  bool finished = false;
  std::string reason;                  // why the run of this trait stopped
  std::string n, mean, var, sib_corr;  // as the report prints them
  long pairs = 0, flagged = 0, outliers = 0;
  // Flagged pairs expected by chance; none where the screen has no spread
  // (E(D2) = 0), which flags no pair and gives chance nothing to count.
  std::optional<double> expected;
  std::vector<std::string> notes;
  // Trait values taken as missing that are no missing spelling; -1: the
  // input was not read.
  long taken_as_missing = -1;
};

// summary.tsv: a header and one line per trait; notes joined by "; ". The
// count of values taken as missing comes last, after the notes, so that
// the columns before it stay where readers of older files find them.
std::string summary_tsv(const std::vector<SummaryRow>& rows);

// traits.tsv of a run of several traits: summary.tsv's columns, then the
// flagged pairs over the number expected by chance (NA without an expected
// number, or when it is 0).
std::string traits_tsv(const std::vector<SummaryRow>& rows);

// Flagged over expected, when there is an expected number above 0.
std::optional<double> flagged_over_expected(const SummaryRow& row);

// A cell of a results table: a tab or line feed in a note, a reason or an id
// would break the table's rows, and is written as a blank.
std::string tsv_cell(const std::string& text);

}  // namespace trait
