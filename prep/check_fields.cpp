// Fields of a pedigree line, read as a person means them.
#include "prep/check_fields.h"

#include <cctype>

#include "recordio/decimal_to_float.h"

namespace prep {

namespace {

// A carriage return counts as blank, so CRLF line ends are trimmed like spaces.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// ASCII case folding; the unsigned char cast keeps tolower defined for bytes above 127.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) !=
        std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// The first match wins, in this order: tab, comma, semicolon, then blanks. "1\t2,5" splits on
// tabs, while "1\t\t2" with no comma or semicolon is blank-separated.
Separator separator_of(std::string_view first_line) {
  if (first_line.find('\t') != std::string_view::npos) {
    // Tabs separate fields only when no two stand together: aligned columns
    // with several tabs are blank-separated.
    if (first_line.find("\t\t") == std::string_view::npos) return Separator::tab;
  }
  if (first_line.find(',') != std::string_view::npos) return Separator::comma;
  if (first_line.find(';') != std::string_view::npos) return Separator::semicolon;
  return Separator::blanks;
}

// Blanks have no single byte; split_fields handles them on its own path, so the 0 is never used as
// a separator.
char separator_byte(Separator separator) {
  switch (separator) {
    case Separator::comma:
      return ',';
    case Separator::tab:
      return '\t';
    case Separator::semicolon:
      return ';';
    case Separator::blanks:
      break;
  }
  return 0;
}

const char* separator_name(Separator separator) {
  switch (separator) {
    case Separator::comma:
      return "commas";
    case Separator::tab:
      return "tabs";
    case Separator::semicolon:
      return "semicolons";
    case Separator::blanks:
      break;
  }
  return "blanks";
}

// Returns the count of all fields but keeps views only of the first keep, which point into line
// and live only as long as it does.
std::size_t split_fields(std::string_view line, Separator separator, std::size_t keep,
                         std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t count = 0;
  const std::size_t n = line.size();
  std::size_t k = 0;
  // Runs of blanks form one separator here, so empty fields never occur on this path.
  if (separator == Separator::blanks) {
    while (k < n) {
      while (k < n && is_blank(line[k])) ++k;
      if (k == n) break;
      const std::size_t start = k;
      while (k < n && !is_blank(line[k])) ++k;
      if (count++ < keep) fields.push_back(line.substr(start, k - start));
    }
    return count;
  }
  const char sep = separator_byte(separator);
  // A blank line has no fields; otherwise "a,,b" gives 3 fields and "a," gives 2, the last one
  // empty.
  if (trimmed(line).empty()) return 0;
  for (;;) {
    const std::size_t start = k;
    while (k < n && is_blank(line[k])) ++k;
    // Separators inside quotes do not split the field, and an unclosed quote runs to the end of
    // the line. The kept field still includes its quotes.
    if (k < n && line[k] == '"') {
      // A quoted field runs to its closing quote; doubled quotes stand for one.
      ++k;
      while (k < n) {
        if (line[k] == '"') {
          if (k + 1 < n && line[k + 1] == '"') {
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        ++k;
      }
    }
    while (k < n && line[k] != sep) ++k;
    if (count++ < keep) fields.push_back(trimmed(line.substr(start, k - start)));
    if (k >= n) break;
    ++k;  // the separator
  }
  return count;
}

// An empty field counts as missing; the word spellings are matched without regard to case.
bool is_missing_spelling(std::string_view text) {
  return text.empty() || text == "." || text == "-" || equals_ignoring_case(text, "NA") ||
         equals_ignoring_case(text, "N/A") || equals_ignoring_case(text, "NaN") ||
         equals_ignoring_case(text, "NULL");
}

// Removes one pair of matching quotes only; doubled quotes inside are left as they are, and a lone
// quote character is not stripped.
std::string_view unquoted(std::string_view text, bool& was_quoted) {
  was_quoted = false;
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    was_quoted = true;
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Only an optional sign followed by digits is accepted, with no blanks. value is written only on
// success.
IntegerText parse_integer(std::string_view text, std::int32_t& value) {
  std::size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  if (k == text.size()) return IntegerText::not_integer;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (c < '0' || c > '9') return IntegerText::not_integer;
    if (!overflow) {
      magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
      // The limit also applies to negative numbers, so -2147483648 is out_of_range. The digits are
      // still checked after overflow, so "99999999999x" gives not_integer.
      if (magnitude > 2147483647u) overflow = true;
    }
  }
  if (overflow) return IntegerText::out_of_range;
  value = negative ? -static_cast<std::int32_t>(magnitude)
                   : static_cast<std::int32_t>(magnitude);
  return IntegerText::integer;
}

// "-0.0250" collects digits "250" with exponent -4, that is 250e-4. Both "5." and ".5" are
// accepted, but "." is not.
bool parse_real(std::string_view text, float& value) {
  std::size_t k = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (k < n && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  std::string digits;
  std::int64_t exponent = 0;
  bool any_digit = false, point = false;
  for (; k < n; ++k) {
    const char c = text[k];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      // Leading zeros are dropped; each digit after the point lowers the exponent.
      if (!(digits.empty() && c == '0')) digits.push_back(c);
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  if (k < n) {
    if (text[k] != 'e' && text[k] != 'E') return false;
    ++k;
    bool exponent_negative = false;
    if (k < n && (text[k] == '+' || text[k] == '-')) exponent_negative = text[k++] == '-';
    if (k == n) return false;
    std::int64_t written = 0;
    for (; k < n; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      // Growth stops once the written exponent reaches 100000, so a long exponent cannot overflow
      // the int64 value.
      if (written < 100000) written = written * 10 + (text[k] - '0');
    }
    exponent += exponent_negative ? -written : written;
  }
  value = recordio::decimal_to_float(negative, digits, exponent);
  return true;
}

// Exactly one comma, neither first nor last, and no exponent letter; "3,5" is read as "3.5".
bool parse_decimal_comma(std::string_view text, float& value) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size())
    return false;
  if (text.find(',', comma + 1) != std::string_view::npos) return false;
  std::string with_point(text);
  with_point[comma] = '.';
  if (with_point.find('e') != std::string::npos ||
      with_point.find('E') != std::string::npos)
    return false;
  return parse_real(with_point, value);
}

bool sex_from_word(std::string_view text, std::int32_t& code) {
  if (equals_ignoring_case(text, "M") || equals_ignoring_case(text, "male")) {
    code = 1;
    return true;
  }
  if (equals_ignoring_case(text, "F") || equals_ignoring_case(text, "female")) {
    code = 2;
    return true;
  }
  return false;
}

// At a failure, at holds the offset of the lead byte of the bad sequence.
bool valid_utf8(std::string_view text, std::size_t& at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t k = 0;
  while (k < n) {
    const unsigned char c = bytes[k];
    if (c < 0x80) {
      ++k;
      continue;
    }
    std::size_t follow = 0;
    std::uint32_t point = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
      follow = 1;
      point = c & 0x1F;
      least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      follow = 2;
      point = c & 0x0F;
      least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      follow = 3;
      point = c & 0x07;
      least = 0x10000;
    } else {
      at = k;
      return false;
    }
    for (std::size_t f = 1; f <= follow; ++f) {
      // A sequence cut off by the end of the text, or one with a byte that is not a continuation
      // byte, is rejected.
      if (k + f >= n || (bytes[k + f] & 0xC0) != 0x80) {
        at = k;
        return false;
      }
      point = (point << 6) | (bytes[k + f] & 0x3F);
    }
    // This rejects overlong forms (C0 80 decodes to 0, below 0x80), code points above 0x10FFFF,
    // and UTF-16 surrogates.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      at = k;
      return false;
    }
    k += follow + 1;
  }
  return true;
}

}  // namespace prep
