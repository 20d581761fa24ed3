// Whole plain record lines read or passed over straight from the buffer.
#include "recordio/plain_records.h"

#include <cstring>

#include "recordio/plain_number.h"

namespace recordio {

namespace {

constexpr int kMaxPlainIntegers = 16;

const unsigned char* skip_blanks(const unsigned char* p) {
  while (*p == ' ') ++p;
  return p;
}

// The line from p, up to `end` (the chunk's end, where a NUL stands), as a
// plain record: returns the start of the next line, or null when the line
// is no plain record or not whole in the chunk. With kStore its values go to
// `values` and `real` (`exact` tells whether the real's mantissa was held
// whole); without, only the shape of each number is scanned, and its value
// only where the shape cannot tell whether an integer fits.
template <bool kStore>
const unsigned char* plain_record(const unsigned char* p, const unsigned char* end,
                                  int integers, std::int32_t* values, float& real,
                                  bool& exact) {
  for (int k = 0; k < integers; ++k) {
    p = skip_blanks(p);
    PlainNumber number = scan_plain_number<kStore>(p);
    if (!number.integer_shaped() || *number.end != ' ') return nullptr;
    if constexpr (kStore) {
      if (!number.integer(values[k])) return nullptr;
    } else if (std::int32_t value;
               !number.fits_by_shape() && !scan_plain_number(p).integer(value)) {
      return nullptr;
    }
    p = number.end;
  }
  const PlainNumber number = scan_plain_number<kStore>(skip_blanks(p));
  if (!number.applies()) return nullptr;
  const unsigned char* line_feed = number.end;
  if (*line_feed == ' ') {
    // Anything may follow the real up to the line end.
    line_feed = static_cast<const unsigned char*>(
        std::memchr(line_feed, '\n', static_cast<std::size_t>(end - line_feed)));
    if (line_feed == nullptr) return nullptr;
  } else if (*line_feed != '\n') {
    return nullptr;
  }
  if constexpr (kStore) exact = number.real(real);
  return line_feed + 1;
}

}  // namespace

std::size_t skip_plain_records(InputSource& source, int integers) {
  const unsigned char* const begin = source.peek_begin();
  const unsigned char* const end = source.peek_end();
  const unsigned char* line = begin;
  std::size_t count = 0;
  float real = 0;
  bool exact = false;
  if (integers > kMaxPlainIntegers) return 0;
  while (const unsigned char* next =
             plain_record<false>(line, end, integers, nullptr, real, exact)) {
    line = next;
    ++count;
  }
  source.advance(static_cast<std::size_t>(line - begin));
  return count;
}

bool read_plain_record(InputSource& source, std::int32_t* values, int integers,
                       float& real) {
  // Values go to the caller only for a line taken whole.
  std::int32_t scanned[kMaxPlainIntegers];
  float value = 0;
  bool exact = false;
  const unsigned char* const line = source.peek_begin();
  if (integers > kMaxPlainIntegers) return false;
  const unsigned char* next =
      plain_record<true>(line, source.peek_end(), integers, scanned, value, exact);
  if (next == nullptr || !exact) return false;
  std::memcpy(values, scanned, sizeof(std::int32_t) * static_cast<std::size_t>(integers));
  real = value;
  source.advance(static_cast<std::size_t>(next - line));
  return true;
}

}  // namespace recordio
