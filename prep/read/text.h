// Whether a line is text: NUL bytes and bytes that are not UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace prep {

// True when every character is ASCII or valid UTF-8; otherwise the 0-based
// offset of the first offending byte goes to `at`.
bool valid_utf8(std::string_view text, std::size_t& at);

// True when the text holds a byte past ASCII (the usual line holds none).
bool has_high_byte(std::string_view text);

}  // namespace prep
