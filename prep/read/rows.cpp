// Rows of a plain table.
#include "prep/read/rows.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "prep/read/lines.h"
#include "prep/read/blanks.h"

namespace prep {

bool for_each_row(
    const std::string& path, Separator separator,
    const std::function<bool(std::uint64_t line, const std::vector<Field>& fields)>& row,
    std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  LineReader lines(fd);
  SplitLine split;
  std::size_t column = 0;
  bool going = true;
  // The loop stops once row returns false; going is tested before the next read, so no line past
  // the stop is read.
  for (const Line* line = nullptr; going && (line = lines.next()) != nullptr;) {
    if (is_blank_text(line->text)) continue;
    // A line that cannot be split still reaches row, with no fields, so the caller can report it
    // by its line number.
    if (split_line(line->text, separator, split, column) != SplitFault::none)
      split.fields.clear();
    going = row(line->number, split.fields);
  }
  ::close(fd);
  // A read failure makes the call false even after rows were handed on.
  if (lines.failed()) error = path + ": cannot read: " + lines.error();
  return !lines.failed();
}

}  // namespace prep
