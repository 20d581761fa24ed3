// The form of a pedigree file and how its lines split into fields: runs of
// blanks in pedscreen's layout and a .fam, or one separator character in a
// CSV, TSV or semicolon-separated table. A field in double quotes may hold
// the separator; a doubled quote inside stands for one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace prep {

enum class Form { ped, csv, tsv, semicolon, fam };
enum class Separator { blanks, tab, comma, semicolon };

Separator separator_of(Form form);
const char* form_name(Form form);
// "auto" gives false; a name that is no form too.
bool form_named(std::string_view name, Form& form);

// The form a first line shows: four separators at least make a table of
// five columns; fewer are decimal commas or punctuation between blanks. A
// table of fewer `columns` (a phenotype file: an id and a trait) needs
// fewer. Precondition: columns >= 2.
Form recognise_form(std::string_view first_line, std::size_t columns = 5);

inline constexpr std::size_t kMostFields = 100000;

struct Field {
  std::string_view text;  // without its quotes and the blanks around it
  bool quoted = false;
};

// The fields of one line; reused from line to line so that a long file
// does not allocate for every field.
struct SplitLine {
  std::vector<Field> fields;
  std::string scratch;  // quoted fields with doubled quotes, made single
};

enum class SplitFault { none, unclosed_quote, text_after_quote, too_many_fields };

// Splits `line`. Between blanks, a comma that touches a blank or the line's
// end separates as the blanks do ("1, 23" and a trailing "0.5,"), as it does
// for pedscreen's reader; a comma between two characters stays in its field
// ("177,9"). On a fault, `column` (from 1) says where.
SplitFault split_line(std::string_view line, Separator separator, SplitLine& out,
                      std::size_t& column);

// Splits `line` where pedscreen's reader separates values: at blanks and at
// every comma, so that 4,1,0,0,1,-9 is six fields.
SplitFault split_as_pedscreen(std::string_view line, SplitLine& out, std::size_t& column);

// What a line that cannot be split lacks, in words; empty for none.
const char* split_reason(SplitFault fault);

}  // namespace prep
