#pragma once
// The screen of records already in memory, for a program that holds the
// pedigree itself (a data frame in R): the same stages and the same report
// as a run on a file, with no dialogue, no file and no end of the process.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run_state.h"
#include "analysis/structure_checks.h"

namespace analysis {

struct MemoryScreen {
  enum class Outcome {
    screened,          // the full report
    structure_errors,  // the header lines and one line per error
    record_capacity,   // more records than the capacity: nothing screened, no report
    pair_capacity,     // more pairs than the capacity: the header lines only
    no_storage,        // the tables could not be obtained
  };
  Outcome outcome = Outcome::no_storage;
  std::string report;  // the bytes of outlier.out
  TraitSummary summary;
  D2Parameters d2;
  std::vector<SibPair> pairs;
  std::vector<OutlierEntry> outliers;
  std::vector<StructureError> errors;
};

// Screens `records` as a run would screen a file that holds them in this
// order, with `missing_code` as the answer to the missing-value question
// (MISSING_NONE for "no"). `file_name` and `trait_name` stand in the report
// where the file's name and the header's sixth name would, cut or padded to
// their widths. The tables and the trait's sums are those of `capacity`.
// Without `report_body` the report ends after its header lines and error
// lines: for a caller that keeps the figures and pairs but not the text.
// Given `kept`, the screen's tables and working area are taken from it and
// left in it for the next screen (RunMemory::reserve); nothing of the
// screen's result is in it.
MemoryScreen screen_in_memory(std::span<const PedigreeRecord> records, float missing_code,
                              std::string_view file_name, std::string_view trait_name,
                              const Capacity& capacity, bool report_body = true,
                              RunMemory* kept = nullptr);

}  // namespace analysis
