// Splits one line of a pedigree table into fields: on runs of blanks and
// tabs, or on one separator character only. A field in double quotes may
// hold separators and blanks; a doubled quote inside stands for one quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace prep {

// Runs of blanks and tabs, or one separator character.
enum class Separator { blanks, tab, comma, semicolon };

inline constexpr std::size_t kMostFields = 100000;

// The fields of one line. The strings are reused from line to line, so
// that a long file does not allocate for every field.
struct Fields {
  std::vector<std::string> text;
  std::size_t count = 0;
  std::string_view operator[](std::size_t i) const { return text[i]; }
};

// Splits `line` into `fields`; false with `error` ("COLUMN: reason") for an
// unclosed quote, text after a closing quote, or more than kMostFields
// fields. Blanks around a field are dropped unless quoted.
bool split_fields(std::string_view line, Separator separator, Fields& fields,
                  std::string& error);

// Separators outside quotes on a line, for recognising the table's form.
std::size_t count_separators(std::string_view line, char separator);

}  // namespace prep
