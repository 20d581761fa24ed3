// Reads a user's pedigree table: recognises its form (pedscreen's layout,
// CSV, TSV, semicolon-separated, PLINK-style .fam) from its first line,
// takes the header if there is one, and hands out the data rows as fields.
#include "prep/table_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "prep/value_text.h"

namespace prep {
namespace {

// A first line that reads as a record rather than as column names: an
// individual, a sex code in the fifth field and a number or a missing value
// in the sixth.
bool looks_like_data(const Fields& fields) {
  // A line with fewer than five fields, or with an empty second field, is taken as column names.
  if (fields.count < 5 || fields[1].empty()) return false;
  const std::string_view sex = fields[4];
  // The sex field passes as a recognised sex code, "0", "-9", or missing text judged with no extra
  // missing codes.
  if (!sex_code(sex) && sex != "0" && sex != "-9" && !is_missing_text(sex, {}))
    return false;
  // The sixth field is optional, so a five-field line can still be a record.
  if (fields.count >= 6) {
    std::string written;
    float value;
    if (!is_missing_text(fields[5], {}) && !trait_number(fields[5], written, value))
      return false;
  }
  return true;
}

Separator separator_of(TableForm form) {
  switch (form) {
    case TableForm::csv:
      return Separator::comma;
    case TableForm::tsv:
      return Separator::tab;
    case TableForm::semicolon:
      return Separator::semicolon;
    case TableForm::ped:
    case TableForm::fam:
      break;
  }
  return Separator::blanks;
}

// Tabs are tested first, then semicolons, then commas. For example, "1\t2\t0\t0\t1\t3,5" has five
// tabs and is read as TSV, even though it also has a comma.
TableForm recognise_form(std::string_view line) {
  // Four separators make five columns at least; fewer are decimal commas
  // or punctuation inside a blank-separated line.
  if (count_separators(line, '\t') >= 4) return TableForm::tsv;
  if (count_separators(line, ';') >= 4) return TableForm::semicolon;
  if (count_separators(line, ',') >= 4) return TableForm::csv;
  // .fam is never chosen here; open_table_stream turns a header-less pedscreen-layout table into
  // .fam later.
  return TableForm::ped;
}

bool ends_with(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

const char* form_name(TableForm form) {
  switch (form) {
    case TableForm::ped:
      return "pedscreen layout";
    case TableForm::csv:
      return "CSV";
    case TableForm::tsv:
      return "TSV";
    case TableForm::semicolon:
      return "semicolon-separated";
    case TableForm::fam:
      return ".fam";
  }
  // This is reached only for a value outside the enumerators.
  return "table";
}

bool is_blank_line(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// On success the caller owns the open file and must call close_table. On failure the file is
// closed here and the pointer nulled, so a later close_table does nothing.
bool open_table(TableReader& table, const std::string& path,
                const std::string& form_choice, bool as_fam, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  if (!open_table_stream(table, file, path, form_choice, as_fam, error)) {
    std::fclose(file);
    table.file = nullptr;
    return false;
  }
  return true;
}

bool open_table_stream(TableReader& table, std::FILE* file, const std::string& path,
                       const std::string& form_choice, bool as_fam, std::string& error) {
  table.path = path;
  table.file = file;
  table.names.clear();
  table.notes.clear();
  table.first_row_pending = false;
  begin_lines(table.lines, file);
  std::string_view line;
  for (;;) {
    // Leading blank lines are skipped. Running out of lines is an error: the reader's fault
    // message is used if reading failed, else "no table".
    if (!next_line(table.lines, line)) {
      error = path + ":" +
              (table.lines.fault.empty() ? std::string(" the file holds no table")
                                         : table.lines.fault);
      return false;
    }
    if (!is_blank_line(line)) break;
  }
  // Any other choice, such as "auto", falls through to recognising the form from the first
  // non-blank line.
  if (form_choice == "csv")
    table.form = TableForm::csv;
  else if (form_choice == "tsv")
    table.form = TableForm::tsv;
  else if (form_choice == "semicolon")
    table.form = TableForm::semicolon;
  else if (form_choice == "fam")
    table.form = TableForm::fam;
  else if (form_choice == "ped")
    table.form = TableForm::ped;
  else
    table.form = recognise_form(line);
  table.separator = separator_of(table.form);
  table.line_number = table.lines.line_number;

  std::string split_error;
  if (!split_fields(line, table.separator, table.fields, split_error)) {
    error = path + ":" + std::to_string(table.line_number) + ":" + split_error;
    return false;
  }
  const bool blank_separated = table.separator == Separator::blanks;
  // A .fam table never has a header. The first line stays in table.fields and first_row_pending
  // makes next_row hand it out before reading further.
  if (table.form == TableForm::fam || looks_like_data(table.fields)) {
    table.has_header = false;
    table.first_row_pending = true;
    // Only the pedscreen layout becomes .fam, through as_fam or a ".fam" path; a header-less CSV
    // stays CSV.
    if (table.form == TableForm::ped && (as_fam || ends_with(path, ".fam")))
      table.form = TableForm::fam;
    const char* standard[] = {"fam", "id", "father", "mother", "sex", "trait"};
    // There are always at least six names. Extra fields get names by position, so eight fields add
    // "column7" and "column8".
    const std::size_t columns = std::max<std::size_t>(table.fields.count, 6);
    for (std::size_t c = 0; c < columns; ++c)
      table.names.push_back(c < 6 ? standard[c] : "column" + std::to_string(c + 1));
    // No note is given for .fam, where a header-less table is the rule.
    if (table.form != TableForm::fam)
      table.notes.push_back("line " + std::to_string(table.line_number) +
                            " is a record, not a header: the columns are taken as "
                            "family, individual, father, mother, sex, trait");
  } else {
    table.has_header = true;
    for (std::size_t c = 0; c < table.fields.count; ++c)
      table.names.emplace_back(table.fields[c]);
    // Only a blank-separated header of exactly five names gains a sixth, "trait".
    if (blank_separated && table.names.size() == 5) {
      table.names.push_back("trait");
      table.notes.push_back(
          "the header names five columns; the sixth is read as 'trait'");
    }
  }
  return true;
}

RowResult next_row(TableReader& table, std::string& error) {
  // The fields were already split by open_table_stream, so nothing is read.
  if (table.first_row_pending) {
    table.first_row_pending = false;
    return RowResult::row;
  }
  std::string_view line;
  for (;;) {
    // The end of the file and a read fault both stop next_line; the fault text tells them apart.
    if (!next_line(table.lines, line)) {
      if (table.lines.fault.empty()) return RowResult::end;
      error = table.lines.fault;
      return RowResult::fault;
    }
    if (!is_blank_line(line)) break;
  }
  table.line_number = table.lines.line_number;
  std::string split_error;
  if (!split_fields(line, table.separator, table.fields, split_error)) {
    // The error names only the line, not the path.
    error = std::to_string(table.line_number) + ":" + split_error;
    return RowResult::bad_row;
  }
  return RowResult::row;
}

void close_table(TableReader& table) {
  // The pointer is nulled, so a repeated call does not close the file twice.
  if (table.file) std::fclose(table.file);
  table.file = nullptr;
}

}  // namespace prep
