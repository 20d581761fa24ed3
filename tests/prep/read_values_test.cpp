// The meaning of single fields and the splitting of lines, as every command
// of pedscreen-prep reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "prep/read/fields.h"
#include "prep/read/ids.h"
#include "prep/read/values.h"

namespace {

// A d or D exponent reads like e, a decimal comma is read but reported apart, and a value past the
// 4-byte real's range, about 3.4e38, is not finite, so -1e39 fails.
TEST(NumberOf, ReadsWhatPedscreenReadsForEverySpelling) {
  struct Case {
    const char* text;
    prep::NumberText kind;
    float value;
  };
  using K = prep::NumberText;
  // 16777217 needs 25 bits, so it rounds to 16777216 in a float; long decimals round to the
  // nearest float in the same way.
  const Case cases[] = {
      {"177.9", K::number, 177.9f},
      {"-0.5", K::number, -0.5f},
      {"+3", K::number, 3.0f},
      {".5", K::number, 0.5f},
      {"5.", K::number, 5.0f},
      {"1.5d2", K::number, 150.0f},
      {"1.5D2", K::number, 150.0f},
      {"2E-1", K::number, 0.2f},
      {"16777217", K::number, 16777216.0f},
      {"0.300000000000000000000001", K::number, 0.3f},
      {"123456789012345678901", K::number, 1.2345679e20f},
      {"177,9", K::decimal_comma, 177.9f},
      {"1e400", K::not_finite, 0},
      {"-1e39", K::not_finite, 0},
      {"inf", K::not_finite, 0},
      {"-Infinity", K::not_finite, 0},
      {"1.5e", K::not_number, 0},
      {"1,5,3", K::not_number, 0},
      {"1.2.3", K::not_number, 0},
      {"abc", K::not_number, 0},
      {"1.5-3", K::not_number, 0},
      {"", K::not_number, 0},
      {"+", K::not_number, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 0;
    // ASSERT stops the case on a wrong kind, so the value is compared only where a number was
    // read.
    ASSERT_EQ(prep::number_of(c.text, value), c.kind);
    if (c.kind == K::number || c.kind == K::decimal_comma) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The one scan of a number to a double, for the trait's and the covariates'
// arithmetic.
TEST(DoubleOf, TheSpellingsOfANumberInDouble) {
  // Unlike number_of, a decimal comma is simply a number here, 1e39 fits a double, and 1e-400
  // underflows to zero yet still counts as a number.
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  const Case cases[] = {
      {"177.9", true, 177.9},
      {"+3", true, 3.0},
      {"-0.5", true, -0.5},
      {"177,9", true, 177.9},
      {"1.5d2", true, 150.0},
      {"2E-1", true, 0.2},
      {"0.1000000000000000055511151231257827", true, 0.1},
      {"1e-400", true, 0.0},
      {"1e39", true, 1e39},
      {"1e400", false, 0},
      {"inf", false, 0},
      {"NaN", false, 0},
      {"1,5,3", false, 0},
      {"++3", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at -1 shows that a result of 0, as for 1e-400, was written by the scan.
    double value = -1;
    ASSERT_EQ(prep::double_of(c.text, value), c.number);
    if (c.number) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// The second argument names further missing codes: -9 is missing only when it is listed there.
TEST(FieldMeaning, MissingSexAndIntegers) {
  for (const char* text : {"", "NA", "na", "N/A", "NaN", "NULL", "null", ".", "-"})
    EXPECT_TRUE(prep::is_missing(text, {})) << text;
  for (const char* text : {"0", "-9", "N", "none"})
    EXPECT_FALSE(prep::is_missing(text, {})) << text;
  EXPECT_TRUE(prep::is_missing("-9", {"-9"}));

  for (const char* text : {"1", "M", "m", "Male", "MALE"})
    EXPECT_EQ(prep::sex_code(text), 1);
  for (const char* text : {"2", "F", "female"}) EXPECT_EQ(prep::sex_code(text), 2);
  // Anything but a 1 or 2 spelling, a full word or its first letter in either case, gives no sex
  // code; "Fem" is neither.
  for (const char* text : {"0", "3", "U", "", "NA", "Fem"})
    EXPECT_FALSE(prep::sex_code(text));

  std::int32_t value = 0;
  EXPECT_EQ(prep::integer_of("-12", value), prep::IntegerText::integer);
  EXPECT_EQ(value, -12);
  // One past the largest 32-bit integer, 2147483647, is out of range rather than not an integer.
  EXPECT_EQ(prep::integer_of("2147483648", value), prep::IntegerText::out_of_range);
  for (const char* text : {"", "+", "1.0", "F1", "1,"})
    EXPECT_EQ(prep::integer_of(text, value), prep::IntegerText::not_integer) << text;

  // Blanks and slashes become underscores; a name that keeps nothing usable falls back to "trait".
  EXPECT_EQ(prep::plain_name("body mass/kg"), "body_mass_kg");
  EXPECT_EQ(prep::plain_name(".."), "trait");
}

using Strings = std::vector<std::string>;

// The helper expects every line to split without a fault and keeps only the fields' texts.
Strings split(const std::string& line, prep::Separator separator) {
  prep::SplitLine out;
  std::size_t column = 0;
  EXPECT_EQ(prep::split_line(line, separator, out, column), prep::SplitFault::none);
  Strings fields;
  for (const prep::Field& field : out.fields) fields.emplace_back(field.text);
  return fields;
}

// An id means the number pedscreen reads from it, however it is signed or
// padded; two spellings of one number are one person.
TEST(IdOf, SpellingsOfOneNumberAreOnePerson) {
  // Number ids share one key with sign and leading zeros dropped, so "+000104" keys as "104"; 0 in
  // any spelling and missing ids mark an unknown parent; text ids key as written.
  struct Case {
    const char* text;
    prep::IdKind kind;
    std::int32_t value;
    bool unknown_parent;
    const char* key;
  };
  using K = prep::IdKind;
  const Case cases[] = {
      {"104", K::number, 104, false, "104"},
      {"+104", K::number, 104, false, "104"},
      {"0104", K::number, 104, false, "104"},
      {"+000104", K::number, 104, false, "104"},
      {"104,", K::number, 104, false, "104"},
      {"-7", K::number, -7, false, "-7"},
      {"-007", K::number, -7, false, "-7"},
      {"2147483647", K::number, 2147483647, false, "2147483647"},
      {"0", K::number, 0, true, "0"},
      {"00", K::number, 0, true, "0"},
      {"-0", K::number, 0, true, "0"},
      {"+0", K::number, 0, true, "0"},
      {"", K::missing, 0, true, ""},
      {".", K::missing, 0, true, "."},
      {"-", K::missing, 0, true, "-"},
      {"NA", K::missing, 0, true, "NA"},
      {"2147483648", K::too_large, 0, false, "2147483648"},
      {"+02147483648", K::too_large, 0, false, "2147483648"},
      {"F12", K::text, 0, false, "F12"},
      {"+F12", K::text, 0, false, "+F12"},
      {"1.0", K::text, 0, false, "1.0"},
      {"1,,", K::text, 0, false, "1,,"},
      {"+", K::text, 0, false, "+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const prep::Id id = prep::id_of(c.text);
    EXPECT_EQ(id.kind, c.kind);
    EXPECT_EQ(id.value, c.value);
    EXPECT_EQ(id.unknown_parent(), c.unknown_parent);
    // The key may be built in the scratch string, so it must outlive the comparison.
    std::string scratch;
    EXPECT_EQ(prep::id_key(c.text, scratch), c.key);
  }
}

// The order of a split file's families and people: every key before each
// one after it, and none before itself.
TEST(IdKeyBefore, NumbersByValueThenTextsAsRead) {
  // Numbers come first, by value, even past the 32-bit range; then texts, where runs of digits
  // compare by value (F10b2 before F10b10), more leading zeros go first (F004, F04, F4) and
  // capitals before small letters.
  const std::vector<std::string> in_order = {
      "-2147483649", "-12",   "-3",    "0",      "7",   "10", "2147483648",
      "99999999999", "+F12",  "F",     "F004",   "F04", "F4", "F4a",
      "F10",         "F10b1", "F10b2", "F10b10", "P",   "P2", "p1"};
  // Every ordered pair is checked, so the order is strict and a key is never before itself.
  for (std::size_t i = 0; i < in_order.size(); ++i)
    for (std::size_t j = 0; j < in_order.size(); ++j)
      EXPECT_EQ(prep::id_key_before(in_order[i], in_order[j]), i < j)
          << in_order[i] << " before " << in_order[j];
}

TEST(SplitLine, SeparatorsQuotesAndCommasBetweenBlanks) {
  using S = prep::Separator;
  struct Case {
    const char* line;
    S separator;
    Strings fields;
  };
  // A doubled quote inside quotes gives one quote, and an empty field between separators is kept.
  const Case cases[] = {
      {"\"F1\",\"A, B\",NA,,\"say \"\"hi\"\"\"",
       S::comma,
       {"F1", "A, B", "NA", "", "say \"hi\""}},
      {"1\tseen in 2019\t 3 ", S::tab, {"1", "seen in 2019", "3"}},
      {"a;\"b;c\";", S::semicolon, {"a", "b;c", ""}},
      {"   ", S::blanks, {}},
      // Between blanks a comma that touches a blank or the end separates.
      {"  1  101\t0 0 1 177,9 ", S::blanks, {"1", "101", "0", "0", "1", "177,9"}},
      {"1, 23, 0, 0, 2, -9", S::blanks, {"1", "23", "0", "0", "2", "-9"}},
      {"1 2 0 0 1 0.5,", S::blanks, {"1", "2", "0", "0", "1", "0.5"}},
      {"1 , , 2", S::blanks, {"1", "", "2"}},
      {"fam id \"a b\" x", S::blanks, {"fam", "id", "a b", "x"}},
      // Blanks and tabs around a field go, unless the tab separates.
      {" a\t,\t\"b\" \t, c\r", S::comma, {"a", "b", "c"}},
      {"\ta \t", S::tab, {"", "a", ""}},
      {"\"\",x,\"\"\"\"", S::comma, {"", "x", "\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(split(c.line, c.separator), c.fields);
  }
}

// Columns count from 1: the unclosed quote opens at column 3, and the "1" after the closing quote
// of "F0" stands at column 5.
TEST(SplitLine, BrokenQuotingGivesItsColumn) {
  prep::SplitLine out;
  std::size_t column = 0;
  EXPECT_EQ(prep::split_line("1,\"F01,2", prep::Separator::comma, out, column),
            prep::SplitFault::unclosed_quote);
  EXPECT_EQ(column, 3u);
  EXPECT_EQ(prep::split_line("\"F0\"1,2", prep::Separator::comma, out, column),
            prep::SplitFault::text_after_quote);
  EXPECT_EQ(column, 5u);
  EXPECT_EQ(prep::split_line("x,\"", prep::Separator::comma, out, column),
            prep::SplitFault::unclosed_quote);
  EXPECT_EQ(column, 3u);
  // Twice the most fields and ten more commas give far more than kMostFields fields.
  EXPECT_EQ(prep::split_line(std::string(2 * prep::kMostFields + 10, ','),
                             prep::Separator::comma, out, column),
            prep::SplitFault::too_many_fields);
}

// Commas inside blank-separated words do not make a CSV, and doubled tabs read as blank separation
// rather than as empty tab fields.
TEST(RecogniseForm, FromTheFirstLine) {
  using F = prep::Form;
  EXPECT_EQ(prep::recognise_form("famid,id,dadid,momid,sex,h"), F::csv);
  EXPECT_EQ(prep::recognise_form("FID\tIID\tPAT\tMAT\tSEX\tbmi"), F::tsv);
  EXPECT_EQ(prep::recognise_form("fam;id;fa;mo;sex;h"), F::semicolon);
  EXPECT_EQ(prep::recognise_form("fam id fa mo sex height,cm"), F::ped);
  EXPECT_EQ(prep::recognise_form("1\t\t2\t\t0\t\t0\t\t1\t\t5"), F::ped);
}

}  // namespace
