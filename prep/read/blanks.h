// The blank characters of a line, for every reader of pedscreen-prep: what
// separates the fields of pedscreen's layout and pads the fields of a
// table. They are what pedscreen's reader takes as white space within a
// line: the blank, the tab and the carriage return.
#pragma once

#include <string_view>

namespace prep {

inline constexpr std::string_view kBlanks = " \t\r";

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A text of blanks only, or empty: a line without values.
constexpr bool is_blank_text(std::string_view text) {
  return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

}  // namespace prep
