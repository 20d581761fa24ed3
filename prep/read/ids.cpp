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

}  // namespace prep
