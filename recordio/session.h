#pragma once
// The record layer of one run: its units, the statement in progress, what
// edited output keeps between statements, and the end of the run once one
// is met. Everything the layer keeps lives here, owned by the run; a fresh
// session is a fresh start (every test and every fuzz input takes one).
//
// Units 5 (console input), 6 (console output) and 0 (standard error) are
// connected on first use to the session's console streams. Every file or
// console statement carries the position of the program line that issued
// it. A statement that fails without an end-of-file branch or status
// variable ends the run (see recordio/run_end.h): the failure is noted with
// that position and the unit, returned as false, and every later statement
// does nothing.

#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "recordio/format_cache.h"
#include "recordio/run_end.h"
#include "recordio/unit.h"

namespace recordio {

// The descriptors that stand for the console: the process's standard
// streams, or files for a run driven from inside another program.
struct ConsoleStreams {
  int input = 0;
  int output = 1;
  int error = 2;
};

// The statement in progress, for run-time error reports: set at its start,
// cleared at its end. An open statement names the file instead of a unit.
struct StatementInProgress {
  bool active = false;
  const char* source = "";
  unsigned line = 0;
  Unit* unit = nullptr;
  bool is_open = false;
  std::string open_name;
};

class Session {
 public:
  explicit Session(ConsoleStreams console = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- The end of the run
  bool ended() const { return end_.has_value(); }
  const std::optional<RunEnd>& end() const { return end_; }
  // The run-time error report for the statement in progress (if any). The
  // first end met is the run's end; later ones are ignored.
  void fail(std::string_view message);
  // Ends the run with a stop; with a text, "STOP <text>" is shown.
  void stop();
  void stop(std::string_view text, int exit_status = 0);
  // Storage could not be obtained: this end replaces any other. The text
  // must outlive the session (the system's error texts do).
  void storage_failure(const char* system_text);

  // ---- Units
  // The connected unit with this number; connects the console units on
  // first use. A number without a connection fails; null once the run ended.
  Unit* unit(int number);
  // Connects `number` to the file `name` (trailing blanks ignored).
  bool open_unit(int number, std::string_view name, OpenStatus status,
                 std::source_location where = std::source_location::current());
  // Connects `number` for writing into `sink` instead of a file, for a run
  // driven from inside another program that wants its output in memory.
  // The bytes are appended to `sink`, which must outlive the unit.
  void open_in_memory(int number, std::string& sink);
  // Writes out what is pending and disconnects. Closing a number without a
  // unit does nothing.
  bool close_unit(int number,
                  std::source_location where = std::source_location::current());
  // Closes units in number order, writing out what is pending, and returns
  // the error number of the first refused write (0 if none). With
  // stop_at_refusal the units after the refusing one stay connected.
  int close_units(bool stop_at_refusal);

  // ---- Statements
  // Begins a statement on unit `number`: null (nothing to do) once the run
  // ended or when the unit is not connected.
  Unit* begin_statement(int number, std::source_location where);
  // Ends it; a terminal's unit writes out at once. False if that failed.
  bool end_statement();
  // Appends finished output text of a statement to the unit and writes it
  // out when the buffer is full.
  bool put_output(Unit& unit, std::string_view text);
  // The character source of a unit's input records.
  InputSource& input_of(Unit& unit);

  // Writes to the console's standard error stream directly.
  void message(std::string_view text);

  FormatCache& formats() { return formats_; }
  // A line under construction, reused so that writing one allocates nothing.
  std::string& scratch() {
    scratch_.clear();
    return scratch_;
  }

 private:
  Unit& connect_console(int number, int fd, Action action);
  bool write_out(Unit& unit);

  ConsoleStreams console_;
  std::map<int, std::unique_ptr<Unit>> units_;
  Unit* last_unit_ = nullptr;  // the unit found last, for a row of statements
  StatementInProgress statement_;
  std::optional<RunEnd> end_;
  FormatCache formats_;
  std::string scratch_;
};

}  // namespace recordio
