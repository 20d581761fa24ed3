// Read and write statements: a statement begins on its unit, moves its
// values through the free-format reader or one of the two writers, and ends,
// turning what went wrong into the run's end.
#include "recordio/statements.h"

#include <cstring>
#include <string>

#include "recordio/edited_output.h"
#include "recordio/free_output.h"

namespace recordio {

// A unit opened for writing only cannot be read; the statement fails before
// it touches the stream.
InputSource& UnitRead::source_for(int unit, std::source_location where) {
  // Null once the run has ended, or when the unit is not connected, which unit() has already
  // turned into the run's end; the statement then reads an empty source held in nothing_.
  Unit* u = session_.begin_statement(unit, where);
  if (u == nullptr) return nothing_.emplace(InputSource::empty());
  // Only a write-only unit is refused here; a read_write unit passes.
  if (u->action == Action::write) {
    session_.fail("Cannot read from file opened for WRITE");
    return nothing_.emplace(InputSource::empty());
  }
  return session_.input_of(*u);
}

// nothing_ is declared before source_, so it is already constructed when source_for emplaces into
// it, and read_ binds to whichever source was chosen.
UnitRead::UnitRead(Session& session, int unit, std::source_location where)
    : session_(session), source_(&source_for(unit, where)), read_(*source_) {}

// The reader is finished even for a statement that never began; such a statement has no failure to
// add, since its end is already noted.
ReadStatus UnitRead::finish() {
  ReadStatus status = read_.finish();
  if (!began()) return ReadStatus::error;
  // A refused read is reported with the system's text ahead of the reader's own message.
  if (source_->read_error() != 0) {
    session_.fail(std::strerror(source_->read_error()));
    return ReadStatus::error;
  }
  if (status == ReadStatus::error) session_.fail(read_.message());
  return status;
}

bool UnitRead::end() {
  ReadStatus status = finish();
  // Without an end-of-file branch, reaching end of file ends the run like any other failure.
  if (status == ReadStatus::end_of_file) session_.fail("End of file");
  return status == ReadStatus::ok && session_.end_statement();
}

bool UnitRead::end_at_end_of_file() {
  ReadStatus status = finish();
  // An error was already noted, or the statement never began; true keeps the caller from using a
  // value.
  if (status == ReadStatus::error) return true;
  return !session_.end_statement() || status == ReadStatus::end_of_file;
}

// Unlike end(), a bad value or end of file does not end the run here; only a statement that could
// not begin or a refused read does.
int UnitRead::end_with_status() {
  read_.finish();
  if (!began()) return kStatusError;
  if (source_->read_error() != 0) {
    session_.fail(std::strerror(source_->read_error()));
    return kStatusError;
  }
  int code = read_.status_code();
  session_.end_statement();
  return code;
}

bool write_free(Session& session, int unit, std::initializer_list<OutputItem> items,
                std::source_location where) {
  Unit* u = session.begin_statement(unit, where);
  if (u == nullptr) return false;
  std::string& text = session.scratch();
  write_free_record(text, std::span<const OutputItem>(items.begin(), items.size()));
  return session.put_output(*u, text) && session.end_statement();
}

bool write_edited(Session& session, int unit, std::string_view format,
                  std::initializer_list<OutputItem> items, std::source_location where) {
  Unit* u = session.begin_statement(unit, where);
  if (u == nullptr) return false;
  std::string& text = session.scratch();
  std::string error;
  bool ok = write_edited_records(text, format,
                                 std::span<const OutputItem>(items.begin(), items.size()),
                                 error, session.formats());
  // Text formatted before a format error is still put out, and only then is the error noted.
  if (!session.put_output(*u, text)) return false;
  if (!ok) {
    session.fail(error);
    return false;
  }
  return session.end_statement();
}

bool pause(Session& session, std::string_view text) {
  if (session.ended()) return false;
  session.message("PAUSE ");
  session.message(text);
  session.message(" statement executed.  Hit Return to continue\n");
  Unit* console = session.unit(kConsoleInput);
  if (console == nullptr) return false;
  InputSource& input = session.input_of(*console);
  // A read without items takes one record and discards it.
  ListRead wait(input);
  ReadStatus status = wait.finish();
  if (input.read_error() != 0) {
    session.fail(std::strerror(input.read_error()));
    return false;
  }
  if (status != ReadStatus::ok) {
    session.fail("End of file");
    return false;
  }
  return true;
}

}  // namespace recordio
