// The meaning of single fields of a user's table.
#include <gtest/gtest.h>

#include "prep/value_text.h"

namespace {

// Each case gives the field text, whether trait_number accepts it, the text it writes back and the
// float it holds. A comma as the decimal mark is written as a point and a "d" exponent as "e".
// "16777217" is written unchanged while its value rounds to 16777216, the nearest float, so the
// written text keeps what the user meant.
TEST(TraitNumber, WritesWhatPedscreenReadsAsTheUserMeant) {
  struct Case {
    const char* text;
    bool number;
    const char* written;
    float value;
  };
  const Case cases[] = {
      {"177.9", true, "177.9", 177.9f},
      {"177,9", true, "177.9", 177.9f},
      {"-0.5", true, "-0.5", -0.5f},
      {"+3", true, "+3", 3.0f},
      {".5", true, ".5", 0.5f},
      {"5.", true, "5.", 5.0f},
      {"1.5d2", true, "1.5e2", 150.0f},
      {"2E-1", true, "2e-1", 0.2f},
      {"16777217", true, "16777217", 16777216.0f},
      // More digits than the plain scanner holds exactly: strtof rounds them.
      {"0.300000000000000000000001", true, "0.300000000000000000000001", 0.3f},
      {"123456789012345678901", true, "123456789012345678901", 1.2345679e20f},
      {"1.5e", false, "", 0},
      {"1,5,3", false, "", 0},
      {"1.2.3", false, "", 0},
      {"abc", false, "", 0},
      {"inf", false, "", 0},
      {"1.5-3", false, "", 0},
      {"", false, "", 0},
      {"+", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string written;
    float value = 0;
    // ASSERT rather than EXPECT: a wrong acceptance ends the test here, before a written text or
    // value that was never set could be compared.
    ASSERT_EQ(prep::trait_number(c.text, written, value), c.number);
    // Only accepted fields are compared; the rejected cases carry "" and 0, which are never
    // checked.
    if (c.number) {
      EXPECT_EQ(written, c.written);
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(FieldMeaning, MissingSexAndKeptIds) {
  // With an empty list of extra codes only these spellings count as missing; "-9" is missing only
  // when the caller passes it in the list.
  for (const char* text : {"", "NA", "na", "NaN", ".", "-"})
    EXPECT_TRUE(prep::is_missing_text(text, {})) << text;
  for (const char* text : {"0", "-9", "N", "none"})
    EXPECT_FALSE(prep::is_missing_text(text, {})) << text;
  EXPECT_TRUE(prep::is_missing_text("-9", {"-9"}));

  // Male spellings in any case give 1 and female ones give 2. Anything else gives no code,
  // including "0", "U" and "Fem", which is only a prefix.
  for (const char* text : {"1", "M", "m", "Male", "MALE"})
    EXPECT_EQ(prep::sex_code(text), 1) << text;
  for (const char* text : {"2", "F", "female"})
    EXPECT_EQ(prep::sex_code(text), 2) << text;
  for (const char* text : {"0", "3", "U", "", "NA", "Fem"})
    EXPECT_FALSE(prep::sex_code(text)) << text;

  // The second argument is the largest id kept, and 999999 itself is still accepted.
  EXPECT_EQ(prep::plain_integer_id("101", 999999), 101);
  EXPECT_EQ(prep::plain_integer_id("999999", 999999), 999999);
  // Not kept: past the report's columns, leading zeros (007 and 7 would
  // merge), signs, text, zero.
  for (const char* text :
       {"1000000", "007", "+5", "-5", "F01", "0", "", "1e3", "99999999999"})
    EXPECT_FALSE(prep::plain_integer_id(text, 999999)) << text;

  // Spaces and slashes become underscores, and a name with nothing usable left, such as ".." or
  // "", becomes "trait".
  EXPECT_EQ(prep::plain_name("height"), "height");
  EXPECT_EQ(prep::plain_name("body mass/kg"), "body_mass_kg");
  EXPECT_EQ(prep::plain_name(".."), "trait");
  EXPECT_EQ(prep::plain_name(""), "trait");
}

}  // namespace
