#include "analysis/radix_sort.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace analysis {
namespace {

struct Row {
  std::uint64_t key;
  std::int32_t original;  // the row's place before the sort, to see stability
};

bool operator==(const Row& a, const Row& b) {
  return a.key == b.key && a.original == b.original;
}

// Keys that exercise what counting skips or must not skip: bytes that vary
// in every row, bytes that never vary, few distinct keys (long runs of equal
// ones), and a family-like high half over small signed values.
std::uint64_t draw(std::mt19937_64& rng, int kind) {
  switch (kind) {
    case 0:
      return rng();
    case 1:
      return rng() % 5;
    case 2: {
      const auto value = static_cast<std::int32_t>(rng() % 600) - 300;
      return (std::uint64_t{0x8000000Fu} << 32) |
             (static_cast<std::uint32_t>(value) ^ 0x80000000u);
    }
    default:
      return 42;
  }
}

TEST(RadixSort, AgreesWithAStableComparisonSort) {
  std::mt19937_64 rng(5);
  for (const std::size_t n : {0, 1, 2, 17, 63, 64, 65, 100, 1000, 1023, 1024, 20000}) {
    for (int kind = 0; kind < 4; ++kind) {
      std::vector<Row> rows(n);
      for (std::size_t i = 0; i < n; ++i)
        rows[i] = {draw(rng, kind), static_cast<std::int32_t>(i)};
      std::vector<Row> want = rows;
      std::stable_sort(want.begin(), want.end(),
                       [](const Row& a, const Row& b) { return a.key < b.key; });
      stable_sort_by_key(
          std::span<Row>(rows), [](const Row& r) { return r.key; },
          std::pmr::get_default_resource());
      ASSERT_TRUE(rows == want) << "n " << n << ", keys of kind " << kind;
    }
  }
}

}  // namespace
}  // namespace analysis
