// The run sequence: obtains the tables, holds the console dialogue and calls
// the stages of the screen in their fixed order. Every byte of outlier.out
// is written by analysis/report.cpp; this file says when.
#include "analysis/run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// Room for the working arrays of the stages that go over the whole table,
// for each record it can hold, up to a cap: at a raised capacity the arrays
// that outgrow it are placed by the work area (analysis/run_memory.h).
constexpr std::size_t kWorkBytesPerRecord = 128;
constexpr std::size_t kWorkBytesCap = std::size_t{64} << 20;

// The tables are obtained once, zeroed, before any file is touched.
void obtain_tables(Session& session, RunState& state) {
  const std::size_t table_bytes =
      sizeof(PedigreeRecord) * ND + sizeof(SibPair) * NPAR + sizeof(OutlierEntry) * NPAR;
  const std::size_t work_bytes = std::min(kWorkBytesPerRecord * ND, kWorkBytesCap);
  if (state.memory.reserve(table_bytes, work_bytes)) {
    state.records = state.memory.table<PedigreeRecord>(ND);
    state.pairs = state.memory.table<SibPair>(NPAR);
    state.outliers = state.memory.table<OutlierEntry>(NPAR);
  }
  if (state.records.empty() || state.pairs.empty() || state.outliers.empty())
    session.storage_failure(std::strerror(ENOMEM));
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
  WorkArea work(state.memory);
  state.error_count = check_structure(
      state.records.data(), state.record_count,
      [&session](const StructureError& error) { write_structure_error(session, error); },
      &work);
  if (state.error_count == 0) return;
  write_console(session, {});
  write_console(session, {"THERE ARE ERRORS IN PEDIGREE STRUCTURE. "});
  recordio::pause(session, "PROGRAM IS STOPED. SEE DETAILS IN FILE outlier.out");
  write_console(session, {});
  session.stop();
}

void analyse_sib_pairs(Session& session, RunState& state) {
  PairFormation formed;
  {
    WorkArea work(state.memory);
    formed = form_sib_pairs(state.records.data(), state.record_count, state.missing_code,
                            state.pairs.data(), NPAR, &work);
  }
  if (formed.capacity_exceeded) {
    session.stop(kPairCapacityStop, kCapacityStopStatus);
    return;
  }
  state.pair_count = formed.pair_count;
  PairDistribution distribution =
      estimate_pair_distribution(formed.pair_count, formed.sums, state.summary.Var);
  state.summary.SibCorr = distribution.SibCorr;
  state.d2 = distribution.d2;
  if (state.pair_count > 0) {
    WorkArea work(state.memory);
    state.outlier_count =
        name_outliers(state.pairs.data(), state.pair_count, state.d2.threshold_extended,
                      state.summary.Mean, state.outliers.data(), NPAR, &work);
  }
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
