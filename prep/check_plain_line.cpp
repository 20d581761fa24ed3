// Taking a plain record line at speed.
#include "prep/check_plain_line.h"

#include "recordio/decimal_to_float.h"

namespace prep {

// On false, values may already be partly written, but trait and field_count are set only on
// success.
bool read_plain_record(std::string_view line, std::int32_t* values, float& trait,
                       std::size_t& field_count) {
  const char* p = line.data();
  const char* const end = p + line.size();
  // Each integer may hold at most nine digits, so v stays below 10^9 and fits int32; a tenth digit
  // stops the loop and then fails the check that a blank or the end follows.
  for (int k = 0; k < 5; ++k) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const char* digits = p;
    std::int32_t v = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10u && p - digits < 9)
      v = v * 10 + (*p++ - '0');
    // Rejects a field with no digits ("-") or with other text after its digits ("12a").
    if (p == digits || (p < end && *p != ' ' && *p != '\t')) return false;
    values[k] = negative ? -v : v;
  }
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int digit_count = 0, scale = 0;
  bool point = false, any = false;
  for (; p < end; ++p) {
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (d < 10u) {
      any = true;
      // Leading zeros neither count toward the 19 digits nor enter the mantissa, but after the
      // point they still raise the scale: "0.05" gives mantissa 5, scale 2.
      if (mantissa == 0 && d == 0) {
        if (point) ++scale;
        continue;
      }
      // Nineteen digits keep the mantissa below 10^19, inside 64 bits.
      if (++digit_count > 19) return false;
      mantissa = mantissa * 10 + d;
      if (point) ++scale;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A second point, an exponent or any other byte ends the loop, then fails here unless it is a
  // blank; such lines go the careful way.
  if (!any || (p < end && *p != ' ' && *p != '\t')) return false;
  // Fields after the sixth are ignored by pedscreen; count them.
  std::size_t count = 6;
  // Counts runs of non-blank bytes; '\r' counts as a blank, so a CRLF ending adds no field.
  for (bool in_field = false; p < end; ++p) {
    // Control bytes and bytes past ASCII are left to the careful road.
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x80 || (byte < 0x20 && byte != '\t' && byte != '\r')) return false;
    const bool blank = *p == ' ' || *p == '\t' || *p == '\r';
    if (!blank && !in_field) ++count;
    in_field = !blank;
  }
  // Example: "-177.90" gives negative, mantissa 17790 and scale 2, passed as exponent -2.
  trait = recordio::decimal_to_float(negative, mantissa, -scale);
  field_count = count;
  return true;
}

}  // namespace prep
