#pragma once
// The one test for a decimal digit that every scanner of the layer uses.

namespace recordio {

// True for '0'..'9'; false for every other byte and for the stream's marks.
constexpr bool is_decimal_digit(int c) { return static_cast<unsigned>(c - '0') < 10; }

}  // namespace recordio
