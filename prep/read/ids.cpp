// The meaning of an id field.
#include "prep/read/ids.h"

#include "prep/read/values.h"

namespace prep {
namespace {

// Without the one comma that ends it, which pedscreen's reader takes as the
// separator after the value ("1," in a TSV is the family 1).
std::string_view without_closing_comma(std::string_view text) {
  if (text.size() > 1 && text.back() == ',' && text[text.size() - 2] != ',')
    text.remove_suffix(1);
  return text;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A key that is a number: id_key spells it in plain digits, with a minus
// when it is negative. Digits past a 4-byte integer count too.
bool is_number_key(std::string_view key) {
  const std::size_t first = !key.empty() && key[0] == '-';
  if (first == key.size()) return false;
  for (std::size_t k = first; k < key.size(); ++k)
    if (!is_digit(key[k])) return false;
  return true;
}

// -1, 0 or 1 as the digits `a` stand for a smaller, equal or larger number
// than `b`; neither has leading zeros.
int compare_digits(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : bytes > 0;
}

std::string_view without_leading_zeros(std::string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  return digits;
}

// The order of two texts as people read them: runs of digits by value, any
// other character by its byte; 0 when they read alike.
int compare_as_read(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      const std::size_t from_a = i, from_b = j;
      while (i < a.size() && is_digit(a[i])) ++i;
      while (j < b.size() && is_digit(b[j])) ++j;
      const int digits =
          compare_digits(without_leading_zeros(a.substr(from_a, i - from_a)),
                         without_leading_zeros(b.substr(from_b, j - from_b)));
      if (digits != 0) return digits;
      continue;
    }
    const auto x = static_cast<unsigned char>(a[i++]),
               y = static_cast<unsigned char>(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

}  // namespace

Id id_of(std::string_view text) {
  if (is_missing_spelling(text)) return {IdKind::missing, 0};
  std::int32_t value = 0;
  switch (integer_of(without_closing_comma(text), value)) {
    case IntegerText::integer:
      return {IdKind::number, value};
    case IntegerText::out_of_range:
      return {IdKind::too_large, 0};
    case IntegerText::not_integer:
      break;
  }
  return {IdKind::text, 0};
}

std::string_view id_key(std::string_view text, std::string& scratch) {
  const std::string_view number = without_closing_comma(text);
  std::size_t k = 0;
  const bool sign = !number.empty() && (number[0] == '+' || number[0] == '-');
  k += sign;
  if (k == number.size()) return text;
  for (std::size_t i = k; i < number.size(); ++i)
    if (!is_digit(number[i])) return text;
  std::size_t first = k;
  while (first + 1 < number.size() && number[first] == '0') ++first;
  const bool negative = number[0] == '-' && number.substr(first) != "0";
  if (number.size() == text.size() && first == k && (!sign || negative)) return text;
  scratch.clear();
  if (negative) scratch.push_back('-');
  for (std::size_t i = first; i < number.size(); ++i) scratch.push_back(number[i]);
  return scratch;
}

bool id_key_before(std::string_view a, std::string_view b) {
  const bool number_a = is_number_key(a), number_b = is_number_key(b);
  if (number_a != number_b) return number_a;
  if (number_a) {
    const bool negative_a = a[0] == '-', negative_b = b[0] == '-';
    if (negative_a != negative_b) return negative_a;
    const int magnitude = compare_digits(a.substr(negative_a), b.substr(negative_b));
    return negative_a ? magnitude > 0 : magnitude < 0;
  }
  const int read = compare_as_read(a, b);
  return read != 0 ? read < 0 : a < b;
}

}  // namespace prep
