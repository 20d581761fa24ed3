// One trait of a run screened into its folder: the input converted, screened
// by pedscreen (pedscreen-large past its capacity, or where 4-byte sums would
// misstate the trait), its outliers in the file's own ids, its pairs drawn.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "prep/run/run_page.h"
#include "prep/run/run_progress.h"
#include "prep/run/run_request.h"

namespace prep {

struct TraitResult {
  std::string trait;
  bool finished = false;
  std::string reason;                // why it did not finish
  std::string next;                  // what to do about it
  std::vector<std::string> figures;  // N, Mean, Var, SibCorr as printed
  long pairs = 0, flagged_pairs = 0, outliers = 0;
  std::vector<std::string> notes;      // what changes the meaning of the row
  bool fatal = false;                  // the trait could not be prepared: the run stops
  trait::PageTrait page;               // notes, coefficients, picture, outliers, errors
  std::string missing_code, pedigree;  // of the converted file
  // Trait values taken as missing though no missing spelling; -1 before
  // the input was read.
  long taken_as_missing = -1;
};

// Where the run says, as a trait goes, what the user should know at once
// (records dropped, a picture not drawn): one line, without its newline.
using RunSay = std::function<void(const std::string& line)>;

// What a trait's screen reports as it goes: its steps to the progress line,
// "trait 3 of 12 (bmi)" being `which`, and its warnings to `say`.
struct TraitConsole {
  RunProgress& progress;
  const RunSay& say;
  std::string which;
};

// Screens `trait` into `final_folder`, replaced whole whether the trait
// finishes or stops; a trait that cannot be prepared (`fatal`) leaves it be.
TraitResult screen_trait(const RunRequest& request, const std::string& trait,
                         const std::filesystem::path& final_folder,
                         const TraitConsole& console);

}  // namespace prep
