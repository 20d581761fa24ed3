// Reads a text file line by line with fixed bounds, so that a binary file,
// a NUL byte, a huge line or invalid UTF-8 ends in a message naming the
// line and column instead of a crash or an unbounded read.
#include "prep/text_lines.h"

#include <cerrno>
#include <cstring>

namespace prep {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// Column (1-based) of the first byte that is not part of valid UTF-8 text,
// or 0 when the line is valid.
std::size_t invalid_utf8_column(std::string_view line) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned lowest;
    if (c >= 0xC2 && c <= 0xDF)
      length = 2, lowest = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
      length = 3, lowest = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
      length = 4, lowest = 0x10000;
    else
      return i + 1;
    if (i + length > n) return i + 1;
    unsigned code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return i + 1;
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return i + 1;
    i += length;
  }
  return 0;
}

void set_fault(LineSource& source, std::size_t column, const std::string& reason) {
  source.fault =
      std::to_string(source.line_number) + ":" + std::to_string(column) + ": " + reason;
}

// Reads more bytes into the buffer; false when the file has none left.
bool refill(LineSource& source) {
  if (source.at_end) return false;
  if (source.start > 0) {
    source.buffer.erase(0, source.start);
    source.start = 0;
  }
  const std::size_t old_size = source.buffer.size();
  source.buffer.resize(old_size + kChunk);
  const std::size_t got =
      std::fread(source.buffer.data() + old_size, 1, kChunk, source.file);
  source.buffer.resize(old_size + got);
  if (got == 0) source.at_end = true;
  return got > 0;
}

}  // namespace

void begin_lines(LineSource& source, std::FILE* file) {
  source = LineSource{};
  source.file = file;
}

bool next_line(LineSource& source, std::string_view& line) {
  if (!source.fault.empty()) return false;
  std::size_t searched = source.start;
  std::size_t end;
  for (;;) {
    const char* found = static_cast<const char*>(std::memchr(
        source.buffer.data() + searched, '\n', source.buffer.size() - searched));
    if (found) {
      end = static_cast<std::size_t>(found - source.buffer.data());
      break;
    }
    searched = source.buffer.size();
    if (searched - source.start > kLongestLine) {
      ++source.line_number;
      set_fault(source, kLongestLine + 1,
                "line longer than " + std::to_string(kLongestLine) +
                    " bytes; not a pedigree table");
      return false;
    }
    const std::size_t kept = searched - source.start;
    if (!refill(source)) {
      if (std::ferror(source.file)) {
        ++source.line_number;
        set_fault(source, 1, std::string("read error: ") + std::strerror(errno));
        return false;
      }
      if (kept == 0) return false;
      end = source.buffer.size();  // a last line without a line feed
      break;
    }
    searched = source.start + kept;
  }
  ++source.line_number;
  std::string_view text(source.buffer.data() + source.start, end - source.start);
  source.start = end < source.buffer.size() ? end + 1 : end;
  if (text.size() > kLongestLine) {
    set_fault(source, kLongestLine + 1,
              "line longer than " + std::to_string(kLongestLine) +
                  " bytes; not a pedigree table");
    return false;
  }
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (source.line_number == 1 && text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    set_fault(source, static_cast<const char*>(nul) - text.data() + 1,
              "NUL byte; this is not a text file");
    return false;
  }
  if (const std::size_t column = invalid_utf8_column(text)) {
    set_fault(source, column, "bytes that are not UTF-8 text; save the file as UTF-8");
    return false;
  }
  line = text;
  return true;
}

}  // namespace prep
