// The meaning of single fields.
#include "prep/read/values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "recordio/free_input.h"
#include "recordio/input_source.h"
#include "recordio/plain_number.h"

namespace prep {
namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The shape of a number; the position of a decimal comma and of an
// exponent letter, npos when there is none.
bool number_shape(std::string_view text, std::size_t& comma, std::size_t& exponent) {
  std::size_t i = 0;
  comma = exponent = std::string_view::npos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && is_digit(text[i])) ++i, digits = true;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    if (text[i] == ',') comma = i;
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < text.size() && (lower(text[i]) == 'e' || lower(text[i]) == 'd')) {
    exponent = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool exponent_digits = false;
    while (i < text.size() && is_digit(text[i])) ++i, exponent_digits = true;
    if (!exponent_digits) return false;
  }
  return i == text.size();
}

bool is_infinity_word(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return same_name(text, "inf") || same_name(text, "infinity");
}

// pedscreen's own reader on a number of any spelling it takes.
bool read_as_pedscreen(std::string text, float& value) {
  recordio::InputSource source = recordio::InputSource::from_bytes(std::move(text));
  recordio::ListRead read(source);
  read.real(value);
  return read.finish() == recordio::ReadStatus::ok;
}

// A number written plainly (a sign, at most 15 digits, a point) is its
// mantissa over a power of ten of at most 22, both exact in a double: the
// one correctly rounded division gives the double nearest the decimal,
// which is what from_chars gives, at a fraction of its cost.
bool plain_double(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  recordio::PlainNumber number;
  if (!plain_number_of(text, number) || number.digits > 15 ||
      -number.exponent10 >= static_cast<int>(std::size(kPowers)))
    return false;
  const double magnitude =
      static_cast<double>(number.mantissa) / kPowers[-number.exponent10];
  value = number.negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string name_key(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = lower(c);
  return key;
}

bool is_missing_spelling(std::string_view text) {
  // Every spelling but the empty one, "." and "-" starts with an N and has
  // at most four letters: most values are ruled out by their first byte.
  if (text.size() > 4 || (!text.empty() && text[0] != 'N' && text[0] != 'n'))
    return text == "." || text == "-";
  return text.empty() || same_name(text, "NA") || same_name(text, "N/A") ||
         same_name(text, "NaN") || same_name(text, "NULL");
}

bool is_missing(std::string_view text, const std::vector<std::string>& own_spellings) {
  if (is_missing_spelling(text)) return true;
  for (const std::string& spelling : own_spellings)
    if (text == spelling) return true;
  return false;
}

std::optional<int> sex_code(std::string_view text) {
  if (text == "1" || same_name(text, "M") || same_name(text, "male")) return 1;
  if (text == "2" || same_name(text, "F") || same_name(text, "female")) return 2;
  return std::nullopt;
}

bool is_sex_word(std::string_view text) {
  return sex_code(text) && text != "1" && text != "2";
}

IntegerText integer_of(std::string_view text, std::int32_t& value) {
  std::size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  if (k == text.size()) return IntegerText::not_integer;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (; k < text.size(); ++k) {
    if (!is_digit(text[k])) return IntegerText::not_integer;
    if (!overflow) {
      magnitude = magnitude * 10 + static_cast<unsigned>(text[k] - '0');
      overflow = magnitude > 2147483647u;
    }
  }
  if (overflow) return IntegerText::out_of_range;
  value = negative ? -static_cast<std::int32_t>(magnitude)
                   : static_cast<std::int32_t>(magnitude);
  return IntegerText::integer;
}

bool plain_number_of(std::string_view text, recordio::PlainNumber& number) {
  // The scan stops at a NUL: a copy of the text ends with one. Longer texts
  // are no plain trait.
  char plain[32];
  if (text.size() >= sizeof plain) return false;
  if (!text.empty()) std::memcpy(plain, text.data(), text.size());
  plain[text.size()] = '\0';
  const auto* start = reinterpret_cast<const unsigned char*>(plain);
  number = recordio::scan_plain_number(start);
  const bool whole = number.end == start + text.size();
  number.end = nullptr;  // it pointed into the copy
  return whole && number.applies();
}

NumberText number_of(std::string_view text, float& value) {
  // Nearly every trait is plain, which is a number of the shape below:
  // scanned first.
  recordio::PlainNumber number;
  if (plain_number_of(text, number) && number.real(value)) return NumberText::number;
  std::size_t comma = 0, exponent = 0;
  if (!number_shape(text, comma, exponent))
    return is_infinity_word(text) ? NumberText::not_finite : NumberText::not_number;
  const NumberText kind =
      comma == std::string_view::npos ? NumberText::number : NumberText::decimal_comma;
  std::string written(text);
  if (comma != std::string_view::npos) written[comma] = '.';
  if (!read_as_pedscreen(std::move(written), value) || !std::isfinite(value))
    return NumberText::not_finite;
  return kind;
}

bool double_of(std::string_view text, double& value) {
  if (plain_double(text, value)) return true;
  std::size_t comma = 0, exponent = 0;
  if (!number_shape(text, comma, exponent)) return false;
  std::string written(text);
  if (comma != std::string_view::npos) written[comma] = '.';
  if (exponent != std::string_view::npos) written[exponent] = 'e';
  if (written.front() == '+') written.erase(0, 1);  // from_chars takes no plus sign
  const auto [end, error] =
      std::from_chars(written.data(), written.data() + written.size(), value);
  // A number too small for a double is its nearest, a zero or a subnormal;
  // from_chars calls that out of range as it does a number too large.
  if (error == std::errc::result_out_of_range)
    value = std::strtod(written.c_str(), nullptr);
  else if (error != std::errc() || end != written.data() + written.size())
    return false;
  return std::isfinite(value);
}

std::string plain_name(std::string_view text) {
  std::string name;
  for (char c : text) {
    const bool plain = is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'z') || c == '_' ||
                       c == '.' || c == '-';
    name += plain ? c : '_';
  }
  if (name.empty() || name == "." || name == "..") return "trait";
  return name;
}

std::string shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 40))
    out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  return text.size() > 40 ? out + "..." : out;
}

std::string quoted(std::string_view text) { return '"' + shown(text) + '"'; }

}  // namespace prep
