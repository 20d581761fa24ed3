/*
 * Screens a pedigree already held in memory, with no console connected. It copies the records into
 * a fresh run state and summarises the trait. It then runs the same header, structure check, pair
 * analysis and report body as a program run, but writes the report to an in-memory unit. The
 * caller gets back the outcome, the structure errors, the pairs, the outliers, the summary and the
 * D2 parameters.
 */
#include "analysis/screen_in_memory.h"

#include <algorithm>
#include <cstring>

#include "analysis/report.h"
#include "analysis/screen_steps.h"
#include "analysis/trait_summary.h"
#include "recordio/session.h"

namespace analysis {

namespace {

// Fills the field with blanks, then copies at most `width` characters, so longer text is cut off:
// "ped.txt" in 20 gives "ped.txt" and 13 blanks.
void set_padded(char* field, int width, std::string_view text) {
  std::memset(field, ' ', static_cast<std::size_t>(width));
  if (!text.empty())
    std::memcpy(field, text.data(),
                std::min(text.size(), static_cast<std::size_t>(width)));
}

// The caller's memory lent to the screen's state for as long as it runs.
class Borrowed {
 public:
  // With a `kept` memory, the state runs on the caller's reservation and hands it back on
  // destruction, so the next screen finds its pages. With null, the state's own memory is used.
  Borrowed(RunMemory& state, RunMemory* kept) : state_(state), kept_(kept) {
    if (kept_ != nullptr) state_.swap(*kept_);
  }
  ~Borrowed() {
    if (kept_ != nullptr) state_.swap(*kept_);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;

 private:
  RunMemory& state_;
  RunMemory* kept_;
};

}  // namespace

MemoryScreen screen_in_memory(std::span<const PedigreeRecord> records, float missing_code,
                              std::string_view file_name, std::string_view trait_name,
                              const Capacity& capacity, bool report_body,
                              RunMemory* kept) {
  MemoryScreen result;
  // Too many records ends the screen before any memory is reserved.
  if (records.size() > static_cast<std::size_t>(capacity.records)) {
    result.outcome = MemoryScreen::Outcome::record_capacity;
    return result;
  }
  RunState state;
  // A process that screens in memory screens again: its tables come from
  // the heap, where the last screen's block serves the next.
  state.memory.draw_from(RunMemory::Source::heap);
  const Borrowed borrowed(state.memory, kept);
  state.capacity = capacity;
  if (!obtain_tables(state)) return result;
  set_padded(state.file_name, kFileNameLength, file_name);
  set_padded(state.trait_name, kTraitNameLength, trait_name);
  state.missing_code = missing_code;
  state.record_count = static_cast<std::int32_t>(records.size());
  std::copy(records.begin(), records.end(), state.records.begin());
  state.summary = summarise_traits(records, missing_code, capacity.sums);

  // No console is connected: the session's only unit is the report's.
  recordio::Session session(recordio::ConsoleStreams{-1, -1, -1});
  session.open_in_memory(kReportUnit, result.report);
  write_report_header_lines(session, state);
  {
    // The area sits in its own block so that it is given back before analyse_pairs, since only one
    // area may be in use at a time.
    WorkArea work(state.memory);
    state.error_count = check_structure(
        state.records.data(), state.record_count,
        [&](const StructureError& error) {
          write_structure_error(session, error);
          result.errors.push_back(error);
        },
        &work);
  }
  if (state.error_count > 0) {
    result.outcome = MemoryScreen::Outcome::structure_errors;
  } else if (!analyse_pairs(state)) {
    result.outcome = MemoryScreen::Outcome::pair_capacity;
  } else {
    if (report_body) write_report_body(session, state);
    result.outcome = MemoryScreen::Outcome::screened;
    result.pairs.assign(state.pairs.begin(), state.pairs.begin() + state.pair_count);
    result.outliers.assign(state.outliers.begin(),
                           state.outliers.begin() + state.outlier_count);
  }
  session.close_units(false);
  // The summary and D2 parameters are returned whatever the outcome.
  result.summary = state.summary;
  result.d2 = state.d2;
  return result;
}

}  // namespace analysis
