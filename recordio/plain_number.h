#pragma once
// The plain number: an optional sign, then digits with at most one point, the
// way nearly every value of a pedigree file is written. One scan finds its
// end, sign, mantissa and power of ten; the reader's fast road and the
// whole-line record reader both take values through it, and whatever it does
// not apply to is left to the general free-format reader, which reads every
// plain number to the same value.

#include <cstdint>
#include <limits>

#include "recordio/decimal_digit.h"
#include "recordio/decimal_to_float.h"

namespace recordio {

struct PlainNumber {
  // The mantissa is held exactly up to this many digits (it fits 64 bits).
  static constexpr int kMantissaDigits = 19;
  // An integer of at most this many digits is judged by its value; a longer
  // one is left to the general reader (it may be too large, or zero-padded).
  static constexpr int kIntegerDigits = 10;

  const unsigned char* end = nullptr;  // one past the last sign, digit or point
  bool negative = false;
  bool point = false;
  int digits = 0;              // every digit, before and after the point
  std::uint64_t mantissa = 0;  // the first kMantissaDigits digits
  int exponent10 = 0;          // minus the number of digits after the point

  // A plain number is there at all: at least one digit.
  bool applies() const { return digits > 0; }

  // As an integer item reads it: no point, and within the 4-byte range.
  bool integer(std::int32_t& value) const {
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (!applies() || point || digits > kIntegerDigits || mantissa > kMax)
      return false;
    const auto magnitude = static_cast<std::int32_t>(mantissa);
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // As a real item reads it, correctly rounded (-0 stays negative zero), when
  // the mantissa is held exactly.
  bool real(float& value) const {
    if (!applies() || digits > kMantissaDigits) return false;
    value = decimal_to_float(negative, mantissa, exponent10);
    return true;
  }
};

// Scans the plain number that starts at p, reading no further than `end`.
// When none starts there, the result does not apply.
[[gnu::always_inline]] inline PlainNumber scan_plain_number(
    const unsigned char* p, const unsigned char* end) {
  PlainNumber number;
  if (p != end && (*p == '-' || *p == '+')) {
    number.negative = *p == '-';
    ++p;
  }
  int fraction_digits = 0;
  for (; p != end; ++p) {
    if (is_decimal_digit(*p)) {
      if (number.digits < PlainNumber::kMantissaDigits)
        number.mantissa = number.mantissa * 10 + static_cast<unsigned>(*p - '0');
      ++number.digits;
      fraction_digits += number.point ? 1 : 0;
    } else if (*p == '.' && !number.point) {
      number.point = true;
    } else {
      break;
    }
  }
  number.exponent10 = -fraction_digits;
  number.end = p;
  return number;
}

}  // namespace recordio
