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

  // Whether an integer item may read it: no point, and few enough digits
  // that the value decides (a shape scan cannot tell more).
  bool integer_shaped() const { return applies() && !point && digits <= kIntegerDigits; }
  // Whether a shape alone proves that it fits the 4-byte range.
  bool fits_by_shape() const { return digits < kIntegerDigits; }

  // As an integer item reads it: no point, and within the 4-byte range.
  bool integer(std::int32_t& value) const {
    constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (!applies() || point || digits > kIntegerDigits || mantissa > kMax) return false;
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

// Scans the plain number that starts at p. The bytes from p must end with
// one that is no digit, sign or point (an input source keeps a NUL after its
// chunk; a string has one after its characters), which stops the scan. When
// no number starts at p, the result does not apply. Without kValue only the
// shape is found (end, sign, point, digits): mantissa and exponent stay 0.
template <bool kValue = true>
[[gnu::always_inline]] inline PlainNumber scan_plain_number(const unsigned char* p) {
  PlainNumber number;
  if (*p == '-' || *p == '+') {
    number.negative = *p == '-';
    ++p;
  }
  // One run of digits, taken into the mantissa while it holds them exactly.
  const auto digit_run = [&number](const unsigned char* q) {
    const unsigned char* const start = q;
    if constexpr (kValue) {
      for (; is_decimal_digit(*q); ++q) {
        if (number.digits + (q - start) < PlainNumber::kMantissaDigits)
          number.mantissa = number.mantissa * 10 + static_cast<unsigned>(*q - '0');
      }
    } else {
      while (is_decimal_digit(*q)) ++q;
    }
    number.digits += static_cast<int>(q - start);
    return q;
  };
  p = digit_run(p);
  if (*p == '.') {
    number.point = true;
    const unsigned char* const fraction = p + 1;
    p = digit_run(fraction);
    if constexpr (kValue) number.exponent10 = -static_cast<int>(p - fraction);
  }
  number.end = p;
  return number;
}

}  // namespace recordio
