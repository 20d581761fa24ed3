// The preconditions of the exact conversions are checked where assertions are
// compiled in (the sanitizer and fuzz builds): a call that breaks one dies
// with the condition named, and a call at the edge of one does not.
#include "recordio/assertion.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "recordio/decimal_to_float.h"
#include "recordio/fixed_big_uint.h"
#include "recordio/shortest_digits.h"

namespace recordio {
namespace {

using Word = FixedBigUint<1>;
// 2^62 is the largest exponent magnitude decimal_to_float accepts; one past it breaks a
// precondition, and exactly it saturates.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 62;

// A name for SCOPED_TRACE paired with a call that is expected to die.
struct Call {
  const char* name;
  std::function<void()> call;
};

TEST(Assertion, BrokenPreconditionsDie) {
#ifndef PEDSCREEN_ASSERTIONS
  // Without PEDSCREEN_ASSERTIONS the checks are compiled out, so a broken call would not die and
  // the test cannot judge anything.
  GTEST_SKIP() << "assertions are compiled out of this build";
#endif
  // Each lambda breaks one precondition: a sign or non-finite value for shortest_digits, a borrow,
  // carry or lost bit in a one-word FixedBigUint, a '.' in the digit string, an exponent past
  // 2^62, or a 20-digit mantissa.
  const Call broken[] = {
      {"negative magnitude", [] { shortest_digits(-1.0f); }},
      {"negative zero", [] { shortest_digits(-0.0f); }},
      {"infinite magnitude",
       [] { shortest_digits(std::numeric_limits<float>::infinity()); }},
      {"NaN magnitude", [] { shortest_digits(std::numeric_limits<float>::quiet_NaN()); }},
      {"subtrahend larger", [] { Word::from(1).subtract(Word::from(2)); }},
      {"product overflows", [] { Word::from(std::uint64_t{1} << 63).multiply(2); }},
      {"sum overflows", [] { Word::from(~std::uint64_t{0}).add(Word::from(1)); }},
      {"shift loses a bit", [] { Word::from(2).shift_left(63); }},
      {"negative shift", [] { Word::from(1).shift_left(-1); }},
      {"non-digit in the digits", [] { decimal_to_float(false, "12.5", 0); }},
      {"exponent beyond saturation",
       [] { decimal_to_float(false, "1", kExponentLimit + 1); }},
      {"mantissa of 20 digits",
       [] { decimal_to_float(false, std::uint64_t{10'000'000'000'000'000'000u}, 0); }},
  };
  for (const Call& c : broken) {
    SCOPED_TRACE(c.name);
    // EXPECT_DEATH runs the call in a child process and passes only if it dies with output
    // matching this text.
    EXPECT_DEATH(c.call(), "assertion failed: ");
  }
}

TEST(Assertion, CallsAtTheEdgeLive) {
  // Zero gives the single digit "0", and float max has decimal exponent 38 (about 3.4e38).
  EXPECT_EQ(std::string(shortest_digits(0.0f).digits, 1), "0");
  EXPECT_EQ(shortest_digits(std::numeric_limits<float>::max()).exponent, 38);
  // A shift of 63 keeps the bit in the top place, and subtracting a value from itself reaches zero
  // with no borrow.
  Word w = Word::from(1);
  w.shift_left(63);
  EXPECT_EQ(w.word[0], std::uint64_t{1} << 63);
  w.subtract(w);
  EXPECT_EQ(w.word[0], 0u);
  // Adding 1 to ~0 - 1 reaches exactly ~0 with no carry out.
  w = Word::from(~std::uint64_t{0} - 1);
  w.add(Word::from(1));
  EXPECT_EQ(w.word[0], ~std::uint64_t{0});
  // At exactly 2^62 the exponent saturates: infinity, or -0 for a negative sign with -2^62.
  EXPECT_EQ(decimal_to_float(false, "1", kExponentLimit),
            std::numeric_limits<float>::infinity());
  EXPECT_EQ(decimal_to_float(true, "1", -kExponentLimit), -0.0f);
  // Nineteen nines is the largest 19-digit mantissa; times 10^-18 it is just under 10 and rounds
  // to 10.0f.
  EXPECT_EQ(decimal_to_float(false, std::uint64_t{9'999'999'999'999'999'999u}, -18),
            10.0f);
}

}  // namespace
}  // namespace recordio
