// What a field of a user's pedigree table means: a missing value, a sex
// code, an identifier that can stay as it is, or a trait number.
#include "prep/value_text.h"

#include <cstdlib>

#include "recordio/plain_number.h"

namespace prep {
namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool is_missing_text(std::string_view text,
                     const std::vector<std::string>& own_spellings) {
  if (text.empty() || text == "." || text == "-" || same_name(text, "NA") ||
      same_name(text, "NaN"))
    return true;
  for (const std::string& spelling : own_spellings)
    if (text == spelling) return true;
  return false;
}

std::optional<int> sex_code(std::string_view text) {
  if (text == "1" || same_name(text, "M") || same_name(text, "male")) return 1;
  if (text == "2" || same_name(text, "F") || same_name(text, "female")) return 2;
  return std::nullopt;
}

std::optional<int> plain_integer_id(std::string_view text, int largest) {
  if (text.empty() || text.size() > 9 || text[0] == '0') return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > largest) return std::nullopt;
  return static_cast<int>(value);
}

bool trait_number(std::string_view text, std::string& written, float& value) {
  // The shape is checked first; the text is then copied once, with its
  // decimal comma as a point and its exponent letter as e.
  std::size_t i = 0;
  std::size_t point = std::string_view::npos;
  std::size_t exponent = std::string_view::npos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && is_digit(text[i])) ++i, digits = true;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    point = i++;
    while (i < text.size() && is_digit(text[i])) ++i, digits = true;
  }
  if (!digits) return false;
  if (i < text.size() &&
      (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    exponent = i++;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool exponent_digits = false;
    while (i < text.size() && is_digit(text[i])) ++i, exponent_digits = true;
    if (!exponent_digits) return false;
  }
  if (i != text.size()) return false;
  written.assign(text);
  if (point != std::string_view::npos) written[point] = '.';
  if (exponent != std::string_view::npos) written[exponent] = 'e';
  // Rounded as pedscreen rounds what it reads: by its own scanner where the
  // number is plain, else by strtof, which also rounds the exact decimal
  // value to nearest.
  const auto* start = reinterpret_cast<const unsigned char*>(written.c_str());
  const recordio::PlainNumber plain = recordio::scan_plain_number(start);
  if (plain.end == start + written.size() && plain.real(value)) return true;
  value = std::strtof(written.c_str(), nullptr);
  return true;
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

}  // namespace prep
