// The numbers of a family's text ids: first sight decides, across the
// table's growth and from one family to the next.
#include "prep/text_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextNumbers, FirstSightDecidesThroughGrowthAndClearing) {
  prep::TextNumbers numbers;
  // Room for two texts, then fifty: parents without records of their own
  // outnumber the family's records.
  numbers.clear(2);
  std::vector<std::string> texts;
  for (int k = 0; k < 50; ++k) texts.push_back(std::to_string(k * 7919) + "a");
  for (int k = 0; k < 50; ++k) EXPECT_EQ(numbers.number(texts[k]), k + 1);
  for (int k = 49; k >= 0; --k) EXPECT_EQ(numbers.number(texts[k]), k + 1);
  // The next family starts again at 1, and an earlier family's ids are new.
  numbers.clear(1);
  EXPECT_EQ(numbers.number(texts[7]), 1);
  EXPECT_EQ(numbers.number(texts[3]), 2);
  EXPECT_EQ(numbers.number(texts[7]), 1);
}

}  // namespace
