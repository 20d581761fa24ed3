// The run sequence: obtains the tables, holds the console dialogue and calls
// the stages of the screen in their fixed order. Every byte of outlier.out
// is written by analysis/report.cpp; this file says when.
#include "analysis/run.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <type_traits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "analysis/outliers.h"
#include "analysis/pedigree_file.h"
#include "analysis/report.h"
#include "analysis/run_state.h"
#include "analysis/sib_pairs.h"
#include "analysis/structure_checks.h"
#include "recordio/statements.h"
#include "recordio/session.h"

namespace analysis {

namespace {

using recordio::Session;

bool write_console(Session& session, std::initializer_list<recordio::OutputItem> items,
                   std::source_location where = std::source_location::current()) {
  return recordio::write_free(session, recordio::kConsoleOutput, items, where);
}

bool prompt(Session& session, std::string_view format,
            std::source_location where = std::source_location::current()) {
  return recordio::write_edited(session, recordio::kConsoleOutput, format, {}, where);
}

// The tables are obtained once, zeroed, before any file is touched. Every
// row type is plain data whose zero bytes are its zero values, so the
// system's zeroed pages serve as they are.
template <class T>
Table<T> obtain(std::int32_t rows) {
  static_assert(std::is_trivially_copyable_v<T> && std::is_aggregate_v<T>);
  return Table<T>(
      static_cast<T*>(std::calloc(static_cast<std::size_t>(rows), sizeof(T))));
}

void obtain_tables(Session& session, RunState& state) {
  state.records = obtain<PedigreeRecord>(ND);
  state.pairs = obtain<SibPair>(NPAR);
  state.outliers = obtain<OutlierEntry>(NPAR);
  if (!state.records || !state.pairs || !state.outliers)
    session.storage_failure(std::strerror(ENOMEM));
#if defined(__GLIBC__)
  // The working arrays of the checks, the pairs and the outliers come and go
  // within one short run: kept in the heap, the pages a freed one touched
  // serve the next, where a mapping of its own would fault in every page
  // anew. (The tables above stay mapped: they are zero without clearing.)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// An answer without a value leaves the name all blanks; the open then fails.
void ask_file_name(Session& session, RunState& state) {
  prompt(session, "('INPUT NAME of FILE WITH PEDIGREE DATA: ',$)");
  std::memset(state.file_name, ' ', kFileNameLength);
  recordio::UnitRead read(session, recordio::kConsoleInput);
  read.values().character(state.file_name, kFileNameLength);
  read.end();
}

void open_pedigree_file(Session& session, RunState& state) {
  session.open_unit(kPedigreeUnit, std::string_view(state.file_name, kFileNameLength),
                    recordio::OpenStatus::old_file);
}

// Any answer that is not a valid real (NO, end of input) means that the
// sample has no missing data.
void ask_missing_code(Session& session, RunState& state) {
  prompt(session,
         "('INPUT CODE OF MISSING DATA (REAL OR INTEGER)'/\t"
         "'      OR \"NO\" FOR SAMPLE WITHOUT MISSING DATA: ',$)");
  float code = MISSING_NONE;
  recordio::UnitRead read(session, recordio::kConsoleInput);
  read.values().real(code);
  state.missing_code = read.end_with_status() == 0 ? code : MISSING_NONE;
}

void start_report(Session& session, RunState& state) {
  write_report_header(session, state);
}

void check_pedigree(Session& session, RunState& state) {
  state.error_count = check_structure(
      state.records.get(), state.record_count,
      [&session](const StructureError& error) { write_structure_error(session, error); });
  if (state.error_count == 0) return;
  write_console(session, {});
  write_console(session, {"THERE ARE ERRORS IN PEDIGREE STRUCTURE. "});
  recordio::pause(session, "PROGRAM IS STOPED. SEE DETAILS IN FILE outlier.out");
  write_console(session, {});
  session.stop();
}

void analyse_sib_pairs(Session& session, RunState& state) {
  PairFormation formed = form_sib_pairs(state.records.get(), state.record_count,
                                        state.missing_code, state.pairs.get(), NPAR);
  if (formed.capacity_exceeded) {
    session.stop("Increase parameter NPAR and recompile !", kCapacityStopStatus);
    return;
  }
  state.pair_count = formed.pair_count;
  PairDistribution distribution =
      estimate_pair_distribution(formed.pair_count, formed.sums, state.summary.Var);
  state.summary.SibCorr = distribution.SibCorr;
  state.d2 = distribution.d2;
  if (state.pair_count > 0)
    state.outlier_count =
        name_outliers(state.pairs.get(), state.pair_count, state.d2.threshold_extended,
                      state.summary.Mean, state.outliers.get(), NPAR);
}

void finish_report(Session& session, RunState& state) {
  write_report_body(session, state);
  session.close_unit(kReportUnit);
}

void finish(Session& session, RunState&) {
  write_console(session, {});
  recordio::pause(session, "PROGRAM IS FINISHED. SEE RESULTS IN FILE outlier.out ");
  session.stop();
}

// The stages in their order. Each one that ends the run (a failed statement,
// a stop) is the last: nothing after it runs.
using Stage = void (*)(Session&, RunState&);
constexpr Stage kStages[] = {
    obtain_tables,
    [](Session& session, RunState&) { write_failure_notice(session); },
    ask_file_name,
    open_pedigree_file,
    ask_missing_code,
    read_pedigree,
    start_report,
    check_pedigree,
    analyse_sib_pairs,
    finish_report,
    finish,
};

}  // namespace

void run(Session& session) {
  RunState state;  // the run's state, from the start to the end of the run
  for (Stage stage : kStages) {
    stage(session, state);
    if (session.ended()) return;
  }
}

}  // namespace analysis
