// The run sequence: obtains the tables, holds the console dialogue and calls
// the stages of the screen in their fixed order. Every byte of outlier.out
// is written by analysis/report.cpp; this file says when.
#include "analysis/run.h"

#include <cerrno>
#include <cstring>

#include "analysis/pedigree_file.h"
#include "analysis/report.h"
#include "analysis/run_state.h"
#include "analysis/screen_steps.h"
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

// The tables are obtained once, zeroed, before any file is touched.
void obtain_tables(Session& session, RunState& state) {
  if (!analysis::obtain_tables(state)) session.storage_failure(std::strerror(ENOMEM));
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
  if (!analyse_pairs(state)) session.stop(kPairCapacityStop, kCapacityStopStatus);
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

void run(Session& session, const Capacity& capacity) {
  RunState state;  // the run's state, from the start to the end of the run
  state.capacity = capacity;
  for (Stage stage : kStages) {
    stage(session, state);
    if (session.ended()) return;
  }
}

}  // namespace analysis
