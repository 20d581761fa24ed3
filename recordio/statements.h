#pragma once
// The program's read and write statements on the units of a session, and
// the pause. Each carries the source position of the line that issued it,
// so that a failure report names it. A statement that fails ends the run
// (the session notes it); once the run has ended, statements do nothing.

#include <initializer_list>
#include <optional>
#include <source_location>
#include <string_view>

#include "recordio/free_input.h"
#include "recordio/output_item.h"
#include "recordio/session.h"

namespace recordio {

// One free-format read statement on a unit. Read the items through values(),
// then end it in one of three ways: without end-of-file branch or status
// variable (any failure ends the run), with an end-of-file branch, or with a
// status variable. Items of a statement that could not begin are not read.
class UnitRead {
 public:
  UnitRead(Session& session, int unit,
           std::source_location where = std::source_location::current());
  UnitRead(const UnitRead&) = delete;
  UnitRead& operator=(const UnitRead&) = delete;

  ListRead& values() { return read_; }

  // False when the statement failed.
  bool end();
  // True when the end-of-file branch is taken, and when the statement
  // failed: either way no value came.
  bool end_at_end_of_file();
  // The status variable's value: 0, -1 at end of file, 208 on an error.
  int end_with_status();

 private:
  // What a statement that could not begin reads from.
  InputSource& source_for(int unit, std::source_location where);
  bool began() const { return !nothing_.has_value(); }
  // The read's status, with a refused read and a bad value failing the run.
  ReadStatus finish();

  Session& session_;
  std::optional<InputSource> nothing_;
  InputSource* source_;
  ListRead read_;
};

// One free-format output statement: a single record and its line feed.
bool write_free(Session& session, int unit, std::initializer_list<OutputItem> items,
                std::source_location where = std::source_location::current());

// One output statement under a format string.
bool write_edited(Session& session, int unit, std::string_view format,
                  std::initializer_list<OutputItem> items,
                  std::source_location where = std::source_location::current());

// "PAUSE <text> statement executed.  Hit Return to continue" on standard
// error, then one console line is read and ignored. End of input fails.
bool pause(Session& session, std::string_view text);

}  // namespace recordio
