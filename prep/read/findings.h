// What reading a pedigree file found about a line or a record: a kind and
// its data, put into words in one place (describe), so that check and
// convert say the same thing about the same slip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prep {

enum class FindingKind {
  // The file and its header.
  byte_order_mark,    // a byte order mark before the first line
  first_line_record,  // no header: the first line is a record
  five_names,         // the header names five columns; the sixth is the trait
  names_past_fields,  // the header names more columns than the records have
  row_name_column,    // R's unnamed first column of row numbers, skipped
  // The text of a line.
  invalid_utf8,    // number: the column
  long_line,       // number: the line's length; the record is taken from its start
  long_line_lost,  // number: the line's length; the record cannot be read
  split_fault,     // text: the reason; number: the column
  // The fields of a line.
  field_count,          // number: fields; other: the columns
  records_on_one_line,  // number: fields; other: records taken from them
  extra_fields,         // number: fields; those past the columns are ignored
  record_over_lines,    // number: the line the record ends on
  commas_between,       // fields joined by commas, which pedscreen's reader splits
  no_trait_field,       // a record of five fields: the trait is missing
  // The values.
  no_family,
  no_individual,
  individual_zero,
  control_in_id,  // text: the id
  sex_unknown,    // text: the sex
  trait_not_number,
  trait_not_finite,
  no_phenotype,  // a .fam person without a phenotype line
  // Spellings that pedscreen itself cannot read as meant; field: Role.
  quoted_value,      // number: the field
  missing_spelling,  // number: the field
  sex_word,
  decimal_comma,
  id_not_integer,       // number: the field
  id_out_of_range,      // number: the field
  common_missing_code,  // text: the codes and their counts
};

struct Finding {
  FindingKind kind;
  std::uint64_t line = 0;  // 0: the file as a whole
  std::uint64_t number = 0;
  std::uint64_t other = 0;
  std::string text;

  Finding(FindingKind kind_found, std::uint64_t at_line = 0, std::uint64_t n = 0,
          std::uint64_t m = 0, std::string what = {})
      : kind(kind_found), line(at_line), number(n), other(m), text(std::move(what)) {}
};

struct Naming;

// In words, without the file and line; lines and the missing option named
// by `naming` (null: as in the file).
std::string describe(const Finding& finding, const Naming* naming = nullptr);

// The record cannot be read at all: no person comes from it.
bool loses_record(FindingKind kind);

// A count with thousands separated by commas: 1,000,000.
std::string with_commas(std::uint64_t n);

// The trait values that are not used as written: a text that is neither a
// number nor a spelling of a missing value (1O2.5, <150, 173.5cm) is taken
// as missing. A missing spelling (empty, NA, ., the missing code) is meant
// as missing and is no such value; a decimal comma is read as the number
// it means. Every command counts and names them by this one rule.
bool takes_value_as_missing(FindingKind kind);

struct DroppedValue {
  std::uint64_t line = 0;
  std::string text;
};

struct DroppedValues {
  static constexpr std::size_t kShown = 3;  // the first few, named with their lines
  std::uint64_t count = 0;
  std::vector<DroppedValue> first;
  // The file the values stand in when it is not the pedigree (the
  // phenotype file of a .fam), as it is to be named; empty: the pedigree.
  std::string file;
  void add(std::uint64_t line, std::string_view text);
};

// "3 trait values are not numbers and are taken as missing: line 5 "1O2.5",
// line 31 "<150", line 44 "173.5cm"", with ", and 4 more" past the first
// few; empty when there are none.
std::string describe(const DroppedValues& dropped, const Naming* naming = nullptr);

}  // namespace prep
