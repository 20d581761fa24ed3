// What a field of a user's pedigree table means: a missing value, a sex
// code, an identifier that can stay as it is, or a trait number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prep {

// Empty, NA, NaN, "." and "-" (the letters in any case), or one of the
// user's own spellings.
bool is_missing_text(std::string_view text,
                     const std::vector<std::string>& own_spellings);

// 1 for M/male/1, 2 for F/female/2 (letters in any case); nullopt otherwise.
std::optional<int> sex_code(std::string_view text);

// The value of an identifier written as a plain positive integer (digits
// only, no leading zero) not above `largest`; nullopt otherwise.
std::optional<int> plain_integer_id(std::string_view text, int largest);

// A trait number as pedscreen will read it: an optional sign, digits with
// at most one decimal point or decimal comma, an optional exponent. On
// success `written` is the text with a decimal point and `value` its
// 4-byte real; false for anything else.
bool trait_number(std::string_view text, std::string& written, float& value);

// A name of letters, digits, '_', '.' and '-' only (other characters become
// '_'), usable as a header item and a directory name; "trait" when empty.
std::string plain_name(std::string_view text);

bool same_name(std::string_view a, std::string_view b);  // case ignored

}  // namespace prep
