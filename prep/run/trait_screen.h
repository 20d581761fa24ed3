// One trait of a run screened into its folder: its values taken from the
// study read once, screened in memory by the analysis with pedscreen's
// capacity and sums (pedscreen-large's past that capacity, or where 4-byte
// sums would misstate the trait), its outliers in the file's own ids, its
// pairs drawn.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/run_state.h"
#include "prep/convert/study.h"
#include "prep/results/outlier_rows.h"
#include "prep/results/report_findings.h"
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
  std::vector<std::string> notes;  // what changes the meaning of the row
  bool fatal = false;              // the trait could not be prepared: the run stops
  trait::PageTrait page;           // notes, coefficients, picture, outliers, errors
  std::string missing_code;        // of the converted trait
  // Trait values taken as missing though no missing spelling; -1 before
  // the input was read.
  long taken_as_missing = -1;
  // What the user should know at once (a picture not drawn), said on the
  // console in the order of the traits.
  std::vector<std::string> said;
  // The values as screened, for the view across traits.
  std::vector<analysis::PedigreeRecord> records;
  float missing_value = 0.0f;
};

// Where the run says, as a trait goes, what the user should know at once
// (records dropped, a picture not drawn): one line, without its newline.
using RunSay = std::function<void(const std::string& line)>;

// What every trait of a run shares, read once: the request, the study and
// its key in the user's ids.
struct RunStudy {
  const RunRequest& request;
  const Study& study;
  std::vector<KeyEntry> key;  // one entry per record, in the converted order
  std::vector<int> sexes;     // of the records, as converted
  std::unique_ptr<trait::KeyIndex> by_number;  // the key by converted numbers
};

// Screens trait `trait` of the study into `final_folder`, replaced whole
// whether the trait finishes or stops; a trait that cannot be prepared
// (`fatal`) leaves it be. Safe to call for several traits at once, each
// call with a `memory` of its own: the screen's tables, kept by a worker
// from one of its traits to the next.
TraitResult screen_trait(const RunStudy& run, std::size_t trait,
                         const std::filesystem::path& final_folder,
                         analysis::RunMemory& memory);

}  // namespace prep
