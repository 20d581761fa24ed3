// The words of reading's findings.
#include "prep/read/findings.h"

#include "prep/read/lines.h"
#include "prep/read/naming.h"
#include "prep/read/roles.h"
#include "prep/read/values.h"

namespace prep {
namespace {

// Adds the word "field" in the singular only for exactly one, so fields_text(1) is "1 field" while
// 0 and 2 give "0 fields" and "2 fields".
std::string fields_text(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " field" : " fields");
}

// A finding's number holds the field's Role for the kinds that name a field; role_name takes it as
// a signed number.
const char* field_name(std::uint64_t field) {
  return role_name(static_cast<long long>(field));
}

}  // namespace

// A comma goes before digit k when the count of digits from k to the end is a multiple of three.
// For 1234567 (seven digits) that is before k = 1 and k = 4, giving 1,234,567; the k > 0 test
// keeps 123456 from starting with a comma.
std::string with_commas(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
    out.push_back(digits[k]);
  }
  return out;
}

// The value's text is quoted once here for the kinds that name it. Every enumerator returns inside
// the switch; the empty string after it is reached only for a kind value outside the enumeration.
std::string describe(const Finding& f, const Naming* naming) {
  const std::string text = quoted(f.text);
  switch (f.kind) {
    case FindingKind::byte_order_mark:
      return "the file starts with a byte order mark, which is passed over";
    case FindingKind::first_line_record:
      return "the first line is a record, not a header: the columns are taken as "
             "family, individual, father, mother, sex, trait";
    case FindingKind::five_names:
      return "the header names five columns; the sixth is read as 'trait'";
    case FindingKind::names_past_fields:
      return "the header names " + std::to_string(f.number) +
             " columns over records of " + fields_text(f.other) +
             "; the names past the sixth are ignored";
    case FindingKind::row_name_column:
      return "the unnamed first column holds row numbers, as R writes them; it is "
             "skipped";
    case FindingKind::invalid_utf8:
      return "column " + std::to_string(f.number) + ": a byte that is not valid UTF-8";
    // The column named is the first byte past the part that is kept, so a long line reports column
    // kKeptLineBytes + 1 with both lengths written with commas.
    case FindingKind::long_line:
      return "column " + std::to_string(kKeptLineBytes + 1) + ": the line is " +
             with_commas(f.number) + " bytes long; only its first " +
             with_commas(kKeptLineBytes) + " are read";
    case FindingKind::long_line_lost:
      return "the line is " + with_commas(f.number) +
             " bytes long, and its record does not end within the first " +
             with_commas(kKeptLineBytes);
    case FindingKind::split_fault:
      return "column " + std::to_string(f.number) + ": " + f.text;
    case FindingKind::field_count:
      return fields_text(f.number) + " where the columns are " + std::to_string(f.other);
    case FindingKind::records_on_one_line:
      return std::to_string(f.other) + " records on one line (" + fields_text(f.number) +
             ")";
    case FindingKind::extra_fields:
      return fields_text(f.number) + "; those past the sixth are ignored";
    case FindingKind::record_over_lines:
      return "the record goes on into " + line_name(naming, f.number);
    case FindingKind::commas_between:
      return "the fields are separated by commas, not blanks";
    case FindingKind::no_trait_field:
      return "five fields: the trait is missing";
    case FindingKind::no_family:
      return "no family id";
    case FindingKind::no_individual:
      return "no individual id";
    case FindingKind::individual_zero:
      return "individual id 0, the code of an unknown parent";
    case FindingKind::control_in_id:
      return "the id " + text + " holds a control character";
    case FindingKind::sex_unknown:
      return "sex " + text + " is not M, F, 1 or 2";
    case FindingKind::trait_not_number:
      return "trait " + text + " is not a number";
    case FindingKind::trait_not_finite:
      return "trait " + text + " is not a finite 4-byte real";
    case FindingKind::no_phenotype:
      return "no phenotype line for this person: the trait is missing";
    case FindingKind::quoted_value:
      return std::string(field_name(f.number)) + " " + text + " is in quotes";
    // The hint in parentheses is chosen by the field number: field 5 gets the missing-value code,
    // field 4 gets sex 1 or 2, and every other field gets 0 for an unknown parent.
    case FindingKind::missing_spelling:
      return std::string(field_name(f.number)) + " " + text +
             " is a missing-value spelling pedscreen cannot read (" +
             (f.number == 5   ? "write the missing-value code instead"
              : f.number == 4 ? "sex 1 or 2"
                              : "0 for an unknown parent") +
             ")";
    case FindingKind::sex_word:
      return "sex " + text + " is a word; pedscreen needs 1 or 2";
    case FindingKind::decimal_comma:
      return "trait " + text + " has a decimal comma";
    // Only fields numbered below 4 get the note that pedscreen needs numbers for ids.
    case FindingKind::id_not_integer:
      return std::string(field_name(f.number)) + " " + text + " is not an integer" +
             (f.number < 4 ? " (pedscreen needs numbers for ids)" : "");
    case FindingKind::id_out_of_range:
      return std::string(field_name(f.number)) + " " + text +
             " is out of range: pedscreen reads integers up to 2147483647";
    // The codes and their counts arrive already written in f.text, so they are not quoted. The
    // option is named through `naming`.
    case FindingKind::common_missing_code:
      return "trait values equal to codes often used for a missing value remain in the "
             "trait: " +
             f.text + "; if they mark missing values, give " + missing_option(naming) +
             " CODE";
  }
  return "";
}

// Only a trait that is no number counts as a dropped value. A trait that is not finite, a missing
// spelling and a decimal comma are each told apart from it.
bool takes_value_as_missing(FindingKind kind) {
  return kind == FindingKind::trait_not_number;
}

// Every call counts, but only the first kShown values keep their line and text. This keeps `first`
// at no more than kShown entries however many values are dropped.
void DroppedValues::add(std::uint64_t line, std::string_view text) {
  ++count;
  if (first.size() < kShown) first.push_back({line, std::string(text)});
}

// The count picks singular or plural wording, and each shown value is prefixed by the file when
// one is set. For a count of 7 with 3 shown, the text ends in ", and 4 more".
std::string describe(const DroppedValues& dropped, const Naming* naming) {
  if (dropped.count == 0) return "";
  std::string text = dropped.count == 1
                         ? "1 trait value is not a number and is taken as missing: "
                         : with_commas(dropped.count) +
                               " trait values are not numbers and are taken as missing: ";
  for (std::size_t k = 0; k < dropped.first.size(); ++k)
    text += (k > 0 ? ", " : "") + (dropped.file.empty() ? "" : dropped.file + " ") +
            line_name(naming, dropped.first[k].line) + " " +
            quoted(dropped.first[k].text);
  if (dropped.count > dropped.first.size())
    text += ", and " + with_commas(dropped.count - dropped.first.size()) + " more";
  return text;
}

// These seven kinds leave no person from the record. Any other kind still lets the record be read,
// with the finding reported beside it.
bool loses_record(FindingKind kind) {
  switch (kind) {
    case FindingKind::long_line_lost:
    case FindingKind::split_fault:
    case FindingKind::field_count:
    case FindingKind::no_family:
    case FindingKind::no_individual:
    case FindingKind::individual_zero:
    case FindingKind::control_in_id:
      return true;
    default:
      return false;
  }
}

}  // namespace prep
