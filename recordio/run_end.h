#pragma once
// How a run ends, as a value: the record layer never ends the process. A
// stop, a failed statement or refused storage is noted in the session;
// the statements after it do nothing, the run returns, and end_run() turns
// the end into its lines on standard error and the exit status.

#include <string>

namespace recordio {

class Session;

struct RunEnd {
  enum class Kind { stop, stop_with_text, runtime_error, storage_failure };
  Kind kind = Kind::stop;
  // stop_with_text: the stop text; runtime_error: the message.
  std::string text;
  // runtime_error: the line naming the failed statement, or empty when no
  // statement was in progress.
  std::string position;
  int exit_status = 0;
  // storage_failure: the system's text, kept without allocating (storage
  // has just been refused).
  const char* system_text = "";
};

// Exit statuses of the ends that are not a stop.
inline constexpr int kStorageFailureStatus = 1;
inline constexpr int kRuntimeErrorStatus = 2;

// The one place where a run ends: writes the end's lines to the session's
// standard error (the stop text; the run-time error report; the storage
// failure report), closes every unit writing out what is pending, and
// returns the exit status. A refused write while a stop closes the units is
// itself reported as a run-time error. A session that has not ended ends as
// a plain stop.
int end_run(Session& session);

// A project-relative source name for report lines (never a machine path).
std::string source_name(const char* file);

}  // namespace recordio
