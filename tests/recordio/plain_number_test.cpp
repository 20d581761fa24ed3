/*
 * Checks that the reader's fast road for plain numbers ends every item exactly as its general road
 * does, and that scan_plain_number stops where a plain number ends. read_one builds a ListRead on
 * an in-memory source with the chosen road, reads one integer or real item, finishes the statement
 * and gathers what it left into an ItemOutcome. Two outcomes compare field by field through the
 * defaulted equality. The first test also requires that any value the scanner's integer() or
 * real() gives whole is one the general road accepts with the same bits.
 */
#include "recordio/plain_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "recordio/free_input.h"

namespace recordio {
namespace {

// What one item of a read leaves behind: status, message, value (to the bit)
// and the next character of the stream.
struct ItemOutcome {
  ReadStatus status;
  std::string message;
  // The value is kept as its bits, so 0 and -0, or two NaNs, count as different outcomes.
  std::uint32_t value_bits;
  // Taken after finish(), this shows how far the statement consumed the stream, so the two roads
  // must also agree on where they stop.
  int next;

  bool operator==(const ItemOutcome&) const = default;
};

template <class Value>
ItemOutcome read_one(const std::string& text, ListRead::Road road) {
  InputSource source = InputSource::from_bytes(text);
  ListRead read(source, road);
  Value value{};
  if constexpr (std::is_same_v<Value, float>) {
    // The item starts at -1, not 0, so a read that stores 0 differs from one that leaves the item
    // unchanged.
    value = -1.0f;
    read.real(value);
  } else {
    value = -1;
    read.integer(value);
  }
  ReadStatus status = read.finish();
  return {status, read.message(), std::bit_cast<std::uint32_t>(value), source.next()};
}

// Every text goes through the fast road and the general road alone, as an
// integer item and as a real item, ended by a blank and by the line end: the
// two roads must agree on everything. Where the scanner says it applies, the
// general road must also accept the value.
TEST(PlainNumber, FastRoadReadsEveryTextAsTheGeneralRoad) {
  const std::string texts[] = {"0",
                               "-0",
                               "+0",
                               "+7",
                               "-7",
                               "007",
                               "999999999",
                               "1234567890",
                               "2147483647",
                               "-2147483647",
                               "2147483648",
                               "-2147483648",
                               "9999999999",
                               "00000000001",
                               "12345678901",
                               "1.5",
                               "-.5",
                               "+.5",
                               ".",
                               "-",
                               "+",
                               "1.",
                               "5.25",
                               "1.2.3",
                               "16777217",
                               "16777219",
                               "3.4028235e38",
                               "340282356779733661637539395458142568448",
                               "1234567890123456789",
                               "12345678901234567890",
                               "0.1000000000000000000000000001",
                               "1e5",
                               "1.5-3",
                               "3*7",
                               "3*",
                               "1,2",
                               "1/",
                               "x",
                               "-x",
                               "7x",
                               "1.5x",
                               "inf",
                               "nan",
                               "0.000000000000000000000000000000000000000000001",
                               "\t5",
                               "5\t"};
  for (const std::string& text : texts) {
    // The first ending puts a blank before the line end and the second ends the number at the line
    // feed itself; "NEXT" then lies on the following line for next to report.
    for (const char* ending : {" \nNEXT", "\nNEXT"}) {
      const std::string line = text + ending;
      EXPECT_EQ(read_one<std::int32_t>(line, ListRead::Road::plain_first),
                read_one<std::int32_t>(line, ListRead::Road::general_only))
          << "integer item: " << text;
      EXPECT_EQ(read_one<float>(line, ListRead::Road::plain_first),
                read_one<float>(line, ListRead::Road::general_only))
          << "real item: " << text;
    }
    // The scanner works on unsigned bytes, so the text's chars are viewed as such.
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const PlainNumber number = scan_plain_number(begin);
    // Only a text the scanner takes whole has a value to check against the general road; "1e5",
    // for instance, scans as just "1".
    if (number.end != begin + text.size()) continue;  // something follows it
    std::int32_t integer = 0;
    // A false return means the scanner declines this text, and nothing is checked for it here.
    if (number.integer(integer)) {
      const ItemOutcome general =
          read_one<std::int32_t>(text + "\n", ListRead::Road::general_only);
      EXPECT_EQ(general.status, ReadStatus::ok) << text;
      EXPECT_EQ(general.value_bits, std::bit_cast<std::uint32_t>(integer)) << text;
    }
    float real = 0;
    if (number.real(real)) {
      const ItemOutcome general =
          read_one<float>(text + "\n", ListRead::Road::general_only);
      EXPECT_EQ(general.status, ReadStatus::ok) << text;
      EXPECT_EQ(general.value_bits, std::bit_cast<std::uint32_t>(real)) << text;
    }
  }
}

TEST(PlainNumber, ScanStopsAtTheFirstCharacterThatCannotContinueIt) {
  struct Case {
    std::string text;
    std::size_t length;
    bool applies;
  };
  // Each case gives how many bytes a scan takes and whether the result applies: "-1.5.2" stops
  // before the second point at 4, "1e5" stops at the e with length 1, and "+", "." and "-."
  // contain no digit, so they do not apply.
  const Case cases[] = {
      {"12 3", 2, true}, {"-1.5.2", 4, true}, {"+", 1, false},
      {".", 1, false},   {"-.", 2, false},    {"1e5", 1, true},
  };
  for (const Case& c : cases) {
    const auto* begin = reinterpret_cast<const unsigned char*>(c.text.data());
    const PlainNumber number = scan_plain_number(begin);
    EXPECT_EQ(static_cast<std::size_t>(number.end - begin), c.length) << c.text;
    EXPECT_EQ(number.applies(), c.applies) << c.text;
  }
}

}  // namespace
}  // namespace recordio
