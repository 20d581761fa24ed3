// Reads a user's pedigree table: recognises its form (pedscreen's layout,
// CSV, TSV, semicolon-separated, PLINK-style .fam) from its first line,
// takes the header if there is one, and hands out the data rows as fields.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "prep/field_split.h"
#include "prep/text_lines.h"

namespace prep {

enum class TableForm { ped, csv, tsv, semicolon, fam };

struct TableReader {
  std::string path;
  std::FILE* file = nullptr;
  LineSource lines;
  TableForm form = TableForm::ped;
  Separator separator = Separator::blanks;
  bool has_header = false;
  std::vector<std::string> names;  // one per column; made up when there is no header
  std::vector<std::string> notes;  // what the reader assumed, for the user
  Fields fields;                   // the current row
  long line_number = 0;            // of the current row
  bool first_row_pending = false;  // a header-less first line not yet handed out
};

enum class RowResult { row, bad_row, end, fault };

// Opens the table and reads up to its first data row. form_choice is
// "auto", "ped", "csv", "tsv", "semicolon" or "fam"; `as_fam` makes a
// header-less blank-separated table a .fam. False with `error` for a file
// that cannot be opened or read, or that holds no line.
bool open_table(TableReader& table, const std::string& path,
                const std::string& form_choice, bool as_fam, std::string& error);

// Reads `file` (not owned, for tests and fuzzing) as the table at `path`.
bool open_table_stream(TableReader& table, std::FILE* file, const std::string& path,
                       const std::string& form_choice, bool as_fam, std::string& error);

// The next non-blank data row into table.fields. bad_row: the row could not
// be split (`error` says where). fault: reading stopped (`error` says why,
// "LINE:COLUMN: reason").
RowResult next_row(TableReader& table, std::string& error);

void close_table(TableReader& table);

const char* form_name(TableForm form);

// Blanks and tabs only.
bool is_blank_line(std::string_view line);

}  // namespace prep
