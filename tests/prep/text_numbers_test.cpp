// The numbers of a family's text ids: first sight decides, across the
// table's growth and from one family to the next.
#include "prep/read/text_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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

TEST(TextIndex, FindsEachTextThroughGrowthAndAddsTheNew) {
  prep::TextIndex index;
  std::vector<std::string> texts;
  const auto text_of = [&texts](std::uint32_t k) { return std::string_view(texts[k]); };
  // Families named in blocks and again later, past many rounds of growth.
  for (int round = 0; round < 2; ++round)
    for (int k = 0; k < 5000; ++k) {
      char written[16];
      std::snprintf(written, sizeof written, "F%d", k * 31 % 5000);
      const std::string name = written;
      const auto next = static_cast<std::uint32_t>(texts.size());
      const std::uint32_t found = index.find_or_add(name, next, text_of);
      if (round == 0) {
        ASSERT_EQ(found, next) << name;
        texts.push_back(name);
      } else {
        ASSERT_EQ(texts[found], name);
      }
    }
  EXPECT_EQ(texts.size(), 5000u);
}

}  // namespace
