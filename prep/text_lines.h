// Reads a text file line by line with fixed bounds, so that a binary file,
// a NUL byte, a huge line or invalid UTF-8 ends in a message naming the
// line and column instead of a crash or an unbounded read.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace prep {

inline constexpr std::size_t kLongestLine = 1 << 20;  // bytes

struct LineSource {
  std::FILE* file = nullptr;
  std::string buffer;     // bytes read but not yet handed out
  std::size_t start = 0;  // first byte of the next line in buffer
  bool at_end = false;    // the file has no more bytes
  long line_number = 0;   // of the line last handed out
  std::string fault;      // why reading stopped early, "LINE:COLUMN: reason"
};

// Starts reading `file` (not owned).
void begin_lines(LineSource& source, std::FILE* file);

// The next line without its line feed, a carriage return before it, and a
// UTF-8 byte order mark at the start of the file. False at the end of the
// file, or on a fault (source.fault is then set).
bool next_line(LineSource& source, std::string_view& line);

}  // namespace prep
