// Splits one line of a pedigree table into fields: on runs of blanks and
// tabs, or on one separator character only. A field in double quotes may
// hold separators and blanks; a doubled quote inside stands for one quote.
#include "prep/field_split.h"

namespace prep {
namespace {

// Only space and tab count as blanks; any other control byte stays inside a field.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

char separator_char(Separator separator) {
  switch (separator) {
    case Separator::tab:
      return '\t';
    case Separator::comma:
      return ',';
    case Separator::semicolon:
      return ';';
    case Separator::blanks:
      break;
  }
  // Separator::blanks has no single character; the space returned is never used for splitting,
  // since split_fields tests on_blanks before it compares with the separator.
  return ' ';
}

// Grows `text` only when `count` reaches its size, and clears the reused string so that a short
// value from this line leaves no tail of a longer one from an earlier line.
std::string& next_field(Fields& fields) {
  if (fields.count == fields.text.size()) fields.text.emplace_back();
  std::string& field = fields.text[fields.count++];
  field.clear();
  return field;
}

}  // namespace

// Every quote flips the quoted state, so a doubled quote inside a quoted field flips it twice and
// leaves it quoted; e.g. `"a,b",c` with ',' counts 1.
std::size_t count_separators(std::string_view line, char separator) {
  std::size_t count = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == separator && !quoted)
      ++count;
  }
  return count;
}

bool split_fields(std::string_view line, Separator separator, Fields& fields,
                  std::string& error) {
  fields.count = 0;
  const bool on_blanks = separator == Separator::blanks;
  const char split = separator_char(separator);
  const std::size_t n = line.size();
  std::size_t i = 0;
  if (on_blanks) {
    while (i < n && is_blank(line[i])) ++i;
    // With blanks an all-blank line gives count 0; with a separator an empty line still gives one
    // empty field.
    if (i == n) return true;  // a blank line has no fields
  }
  for (;;) {
    // Tested before each field is started, so a line may hold exactly kMostFields fields; the
    // column in the message is i + 1, counted from 1.
    if (fields.count == kMostFields) {
      error = std::to_string(i + 1) + ": more than " + std::to_string(kMostFields) +
              " fields";
      return false;
    }
    std::string& field = next_field(fields);
    while (i < n && line[i] == ' ') ++i;
    if (i < n && line[i] == '"') {
      const std::size_t opened = i++;
      for (;;) {
        if (i == n) {
          error = std::to_string(opened + 1) + ": quote not closed on this line";
          return false;
        }
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      while (i < n && line[i] == ' ') ++i;
      // After a closing quote and any spaces, only the end of the line or a separator may follow;
      // e.g. `"ab"c` fails at column 5.
      if (i < n && !(on_blanks ? is_blank(line[i]) : line[i] == split)) {
        error = std::to_string(i + 1) + ": text after a closing quote";
        return false;
      }
    } else {
      const std::size_t begin = i;
      if (on_blanks) {
        while (i < n && !is_blank(line[i])) ++i;
      } else {
        while (i < n && line[i] != split) ++i;
      }
      std::size_t end = i;
      while (end > begin && line[end - 1] == ' ') --end;
      field.assign(line.data() + begin, end - begin);
    }
    if (on_blanks) {
      while (i < n && is_blank(line[i])) ++i;
      if (i == n) return true;
    } else {
      // A line ending in the separator, e.g. "a,", makes one more pass after ++i with i == n and
      // yields a last empty field.
      if (i == n) return true;
      ++i;  // the separator
    }
  }
}

}  // namespace prep
