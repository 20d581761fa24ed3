// What a single field of a pedigree file means: a missing value, a sex, an
// integer id, a trait number; decided here for every command of
// pedscreen-prep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/plain_number.h"

namespace prep {

bool same_name(std::string_view a, std::string_view b);  // case ignored
// The name as same_name compares it: two names are the same exactly when
// their keys are equal.
std::string name_key(std::string_view name);

// Spellings of a missing value that people write: the empty field, ".",
// "-", NA, N/A, NaN and NULL (letters in any case).
bool is_missing_spelling(std::string_view text);
// The same, or one of the user's own spellings (such as -9).
bool is_missing(std::string_view text, const std::vector<std::string>& own_spellings);

// 1 for 1, M, male; 2 for 2, F, female (letters in any case).
std::optional<int> sex_code(std::string_view text);
// Spelt as a word or letter, not as pedscreen's 1 or 2.
bool is_sex_word(std::string_view text);

// An integer as pedscreen reads one: optional sign, then digits.
enum class IntegerText { integer, out_of_range, not_integer };
IntegerText integer_of(std::string_view text, std::int32_t& value);

// The plain number (a sign, digits, at most one point) that the whole of
// `text` is, as the record layer scans one; false for any other text.
bool plain_number_of(std::string_view text, recordio::PlainNumber& number);

// A trait number: an optional sign, digits with at most one decimal point
// or decimal comma, an optional exponent (e, E, d or D). Its value is what
// pedscreen's reader makes of the same number written with a point: the
// 4-byte real nearest to it.
enum class NumberText {
  number,
  decimal_comma,  // a number, written with a decimal comma
  not_finite,     // inf, or beyond the largest 4-byte real
  not_number
};
NumberText number_of(std::string_view text, float& value);

// The double nearest a number of the same spellings (a decimal comma and an
// exponent letter d taken as a point and an e), for the trait's and the
// covariates' arithmetic in double; false for any other text and beyond the
// largest double.
bool double_of(std::string_view text, double& value);

// A name of letters, digits, '_', '.' and '-' only (other characters become
// '_'), usable as a header item and a directory name; "trait" when empty.
std::string plain_name(std::string_view text);

// A field's text for a message: in double quotes, at most 40 characters,
// control bytes as '?'.
std::string quoted(std::string_view text);
std::string shown(std::string_view text);  // the same without the quotes

}  // namespace prep
