// index.html of a run: one self-contained page (no scripts, nothing
// fetched) with the summary of every trait, then each trait's picture,
// outliers, structure errors and coefficients, the file's check findings,
// and the command that made it. Long lists fold, and every text wraps
// inside its box.
#pragma once

#include <string>
#include <vector>

#include "prep/checker/check.h"
#include "prep/results/outlier_rows.h"
#include "prep/run/run_summary.h"
#include "prep/trait/least_squares.h"

namespace trait {

struct PageTrait {
  SummaryRow row;
  // The trait's folder in the results folder, where its own page stands
  // when the run has more traits than one page holds.
  std::string folder;
  Fit fit;          // terms empty when not adjusted
  std::string svg;  // the pairs picture, empty when none
  std::vector<OutlierRow> outliers;
  std::vector<std::string> errors;  // structure error lines and the records they name
};

// A person among the most discordant across the traits of a run.
struct DiscordantPerson {
  std::string family, individual;
  std::size_t compared = 0;  // traits compared with family
  std::string outlier_in;    // the traits in which the person is an outlier
  double score = 0.0, p_value = 1.0;
};

struct RunPage {
  std::string input;    // the file screened, as named on the command line
  std::string command;  // the command line
  std::vector<PageTrait> traits;
  std::string check;  // pedscreen-prep check's findings on the converted file
  // A run of several traits: the study in one line, and the people most
  // discordant across traits (the first rows of persons.tsv).
  std::string study;
  std::vector<DiscordantPerson> discordant;
};

// Lists longer than this fold in a <details> that starts closed.
inline constexpr std::size_t kOpenList = 20;
// A run of more traits than this gives each trait's detail (notes,
// picture, outliers, errors) a page of its own, linked from the summary,
// so that the run's page stays small and quick to lay out.
inline constexpr std::size_t kTraitsOnOnePage = 20;

bool traits_apart(const RunPage& page);

std::string run_page(const RunPage& page);

// The page of trait `index` when the traits stand apart (in its folder,
// linking back to the run's page).
std::string trait_page(const RunPage& page, std::size_t index);

// The check's findings on `file` as the page shows them: a line each, as
// FILE:LINE: severity: words, then the verdict; empty when the file could
// not be checked.
std::string check_text(const prep::CheckReport& report, const std::string& file);

std::string html_text(const std::string& text);

}  // namespace trait
