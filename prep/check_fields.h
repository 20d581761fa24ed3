// The fields of a pedigree line as a person means them: how the line splits
// into fields, and what each field says (an integer id, a sex code, a trait
// value or a missing value), with the spellings pedscreen cannot take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prep/field_split.h"

namespace prep {

// How the fields of a file's lines are separated (the Separator of the
// tabular reader), judged from its first line.
Separator separator_of(std::string_view first_line);
// The byte that separates fields, or 0 for runs of blanks and tabs.
char separator_byte(Separator separator);
const char* separator_name(Separator separator);

// Splits a line into fields and returns how many there are; the first `keep`
// fields go to `fields`. Blanks around a field are trimmed when the separator
// is a single byte; a field in double quotes may hold the separator.
std::size_t split_fields(std::string_view line, Separator separator, std::size_t keep,
                         std::vector<std::string_view>& fields);

// Spellings of a missing value that people write: NA, N/A, NaN, NULL (any
// case), ".", "-" and the empty field.
bool is_missing_spelling(std::string_view text);

// A field with its surrounding quotes removed, when it has a pair of them.
std::string_view unquoted(std::string_view text, bool& was_quoted);

// An integer as pedscreen reads one: optional sign, then digits.
enum class IntegerText { integer, out_of_range, not_integer };
IntegerText parse_integer(std::string_view text, std::int32_t& value);

// A number in the plainest spelling, or with an exponent; the value is the
// 4-byte real nearest to it. False for anything else.
bool parse_real(std::string_view text, float& value);

// A decimal comma: digits, one comma, digits ("177,9"). The value is read
// with a point in its place.
bool parse_decimal_comma(std::string_view text, float& value);

// Sex spelt as a word or letter: M, F, male, female (any case) give 1 or 2.
bool sex_from_word(std::string_view text, std::int32_t& code);

// True when every character is printable ASCII or valid UTF-8; otherwise the
// 0-based offset of the first offending byte goes to `at`.
bool valid_utf8(std::string_view text, std::size_t& at);

}  // namespace prep
