// Reading a data line as a person means it.
#include "prep/check_meaning.h"

namespace prep {

// Keeps the first 40 bytes and turns each byte below 0x20 into '?', so a message stays on one
// line; "..." marks a field that was cut.
std::string shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 40))
    out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  return text.size() > 40 ? out + "..." : out;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  out += shown(text);
  out += '"';
  return out;
}

Meaning line_meaning(std::string_view line, std::uint64_t dropped_fields,
                     Separator separator, std::size_t header_fields, float missing_code) {
  Meaning meant;
  std::vector<std::string_view> fields;
  // fields holds at most the first 8 fields, while field_count adds dropped_fields to the full
  // count that split_fields returns, so n can be smaller than field_count.
  meant.field_count = split_fields(line, separator, 8, fields) + dropped_fields;
  const std::size_t n = fields.size();
  // Between blanks, a comma after a value separates as the blanks do.
  if (separator == Separator::blanks)
    for (std::string_view& field : fields)
      if (field.size() > 1 && field.back() == ',') field.remove_suffix(1);
  bool q = false;
  // q is only a scratch flag here; a quoted id is reported in the loop below, not while naming the
  // line.
  if (n >= 1) meant.who = "family " + shown(unquoted(fields[0], q));
  if (n >= 2) meant.who += ", person " + shown(unquoted(fields[1], q));
  // Both flags are cleared, but the loop below still reads whatever fields exist, so those fields
  // get their own slips too.
  if (n < 6) {
    meant.slips.push_back(std::to_string(meant.field_count) +
                          (meant.field_count == 1 ? " field" : " fields") +
                          " where pedscreen needs 6");
    meant.ids_known = false;
    meant.trait_known = false;
  }
  // A decimal comma that split the trait in two at a comma-separated line.
  std::string joined;
  // Example: with 6 header names, "1,2,0,0,1,177,9" splits into 7 fields; 7 == 6+1, "177" is an
  // integer and "9" is all digits, so fields[5] becomes "177,9", which parse_decimal_comma reads
  // below as 177.9. joined lives outside the if because fields[5] views it.
  if (separator == Separator::comma && meant.field_count == header_fields + 1 && n >= 7) {
    std::int32_t whole = 0;
    const bool digits_after =
        !fields[6].empty() &&
        fields[6].find_first_not_of("0123456789") == std::string_view::npos;
    if (parse_integer(fields[5], whole) == IntegerText::integer && digits_after) {
      joined = std::string(fields[5]) + "," + std::string(fields[6]);
      fields[5] = joined;
    }
  }
  static const char* const names[] = {"family", "individual", "father", "mother", "sex"};
  for (std::size_t k = 0; k < 5 && k < n; ++k) {
    bool was_quoted = false;
    const std::string_view text = unquoted(fields[k], was_quoted);
    const std::string name = names[k];
    if (was_quoted) meant.slips.push_back(name + " " + quoted(text) + " is in quotes");
    std::int32_t value = 0;
    // For father, mother and sex, a missing spelling is taken as 0 without clearing ids_known;
    // family and individual fall through to parse_integer and are reported as not integers.
    if (k >= 2 && is_missing_spelling(text)) {
      meant.slips.push_back(name + " " + quoted(text) +
                            " is a missing-value spelling pedscreen cannot read (" +
                            (k == 4 ? "sex 1 or 2" : "0 for an unknown parent") + ")");
      meant.values[k] = 0;
      continue;
    }
    switch (parse_integer(text, value)) {
      case IntegerText::integer:
        meant.values[k] = value;
        break;
      // values[k] stays 0 and ids_known is cleared, so the caller does not keep this line's
      // person.
      case IntegerText::out_of_range:
        meant.slips.push_back(
            name + " " + quoted(text) +
            " is out of range: pedscreen reads integers up to 2147483647");
        meant.ids_known = false;
        break;
      case IntegerText::not_integer:
        // Only sex may be a word: its 1 or 2 is kept and ids_known stays true.
        if (k == 4 && sex_from_word(text, value)) {
          meant.slips.push_back("sex " + quoted(text) +
                                " is a word; pedscreen needs 1 or 2");
          meant.values[k] = value;
        } else {
          meant.slips.push_back(name + " " + quoted(text) + " is not an integer" +
                                (k < 4 ? " (pedscreen needs numbers for ids)" : ""));
          meant.ids_known = false;
        }
        break;
    }
  }
  if (n >= 6) {
    bool was_quoted = false;
    const std::string_view text = unquoted(fields[5], was_quoted);
    if (was_quoted) meant.slips.push_back("trait " + quoted(text) + " is in quotes");
    float value = 0.0f;
    // Missing spellings are tested before the number readers: the trait is marked missing while
    // trait_known stays true.
    if (is_missing_spelling(text)) {
      meant.trait_missing = true;
      meant.slips.push_back(
          "trait " + quoted(text) +
          " is a missing-value spelling pedscreen cannot read; write the " +
          "missing-value code instead");
    } else if (parse_real(text, value)) {
      meant.trait = value;
      // An exact comparison with the missing-value code: "-9" with code -9 gives a missing trait.
      meant.trait_missing = value == missing_code;
    } else if (parse_decimal_comma(text, value)) {
      meant.trait = value;
      meant.trait_missing = value == missing_code;
      meant.slips.push_back("trait " + quoted(text) + " has a decimal comma");
    } else {
      meant.trait_known = false;
      meant.slips.push_back("trait " + quoted(text) + " is not a number");
    }
  }
  return meant;
}

}  // namespace prep
