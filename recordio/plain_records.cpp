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

// Whether the line from p, which ends at `line_feed`, is a plain record;
// with kStore its values go to `values` and `real` (when `exact`, the real's
// mantissa was held whole). The line feed ends every scan.
template <bool kStore>
bool plain_record(const unsigned char* p, const unsigned char* line_feed,
                  int integers, std::int32_t* values, float& real, bool& exact) {
  for (int k = 0; k < integers; ++k) {
    const PlainNumber number = scan_plain_number(skip_blanks(p), line_feed);
    std::int32_t value;
    if (!number.integer(value) || *number.end != ' ') return false;
    if constexpr (kStore) values[k] = value;
    p = number.end;
  }
  const PlainNumber number = scan_plain_number(skip_blanks(p), line_feed);
  if (!number.applies() || (*number.end != ' ' && *number.end != '\n'))
    return false;
  if constexpr (kStore) exact = number.real(real);
  return true;
}

const unsigned char* line_end(const unsigned char* line, const unsigned char* end) {
  return static_cast<const unsigned char*>(
      std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
}

}  // namespace

std::size_t skip_plain_records(InputSource& source, int integers) {
  const unsigned char* const begin = source.peek_begin();
  const unsigned char* const end = source.peek_end();
  const unsigned char* line = begin;
  std::size_t count = 0;
  std::int32_t values[kMaxPlainIntegers];
  float real = 0;
  bool exact = false;
  if (integers > kMaxPlainIntegers) return 0;
  for (;;) {
    const unsigned char* line_feed = line_end(line, end);
    if (line_feed == nullptr ||
        !plain_record<false>(line, line_feed, integers, values, real, exact))
      break;
    line = line_feed + 1;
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
  const unsigned char* const line = source.peek_begin();
  const unsigned char* const line_feed = line_end(line, source.peek_end());
  bool exact = false;
  if (integers > kMaxPlainIntegers || line_feed == nullptr ||
      !plain_record<true>(line, line_feed, integers, scanned, value, exact) || !exact)
    return false;
  std::memcpy(values, scanned, sizeof(std::int32_t) * static_cast<std::size_t>(integers));
  real = value;
  source.advance(static_cast<std::size_t>(line_feed + 1 - line));
  return true;
}

}  // namespace recordio
