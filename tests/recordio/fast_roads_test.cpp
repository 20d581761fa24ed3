// Each fast road of edited output against its slow road on one table of
// cases: a statement that follows the format's plan against one that walks
// the format, and an exponent field taken from the cache against one
// rendered afresh.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "recordio/edited_output.h"
#include "recordio/format_cache.h"
#include "recordio/number_fields.h"

namespace recordio {
namespace {

struct Written {
  bool ok;
  std::string out;
  std::string error;
  bool operator==(const Written&) const = default;
};

Written write(std::string_view format, const std::vector<OutputItem>& items,
              FormatCache& cache) {
  Written w{false, "", ""};
  w.ok = write_edited_records(w.out, format, items, w.error, cache);
  return w;
}

TEST(FastRoads, PlanWritesWhatTheWalkWrites) {
  struct Case {
    const char* format;
    std::vector<OutputItem> items;
    bool planned;  // the statement can follow the plan
  };
  const float tr = 173.25f;
  const Case cases[] = {
      {"(5i8,2e12.4,e11.4)", {1234, 1, 2, 7, 9, tr, -tr, 0.0f}, true},
      {"(i5,i8)", {12, -345}, true},
      {"(a13,i8,5(f13.4,2x))", {"height", 40, 1.5f, -2.0f, tr, 1e6f, -0.0f}, true},
      {"(13x,a8,5(a15))", {"N", "Min ", "Max ", "Mean ", "Var  ", "SibCorr"}, true},
      {"(a14,E11.4,a13)", {"E(D2)        =", 3.5e-7f, "tail"}, true},
      {"('Sex error: Person',i6,' is ',a6,', but ',a6,' in line',i6)",
       {17, "male  ", "mother", 99},
       true},
      {"(3(a,i6))", {"Person ", 5, " was duplicated in lines:", 1, " and", 2}, true},
      {"(2(i3,'it''s',2x),a)", {1, 2, "end"}, true},
      {"(i3,0(i4),i2)", {1, 2}, false},  // a format that cannot be parsed
      {"(2(3(i2)),x,a2)", {1, 2, 3, 4, 5, 6, "ab"}, true},
      {"(i3,5x)", {7}, true},  // a skip at the end writes nothing
      {"(e12.4)", {1e38f}, true},
      {"(i2)", {123456}, true},  // too wide: asterisks
      // Type mismatches stop the statement where the walk stops it.
      {"(5i8,2e12.4,e11.4)", {1, 2, 3, 4, 5, tr, 6, tr}, true},
      {"(i5,a3)", {"text", 1}, true},
      // Statements the plan does not fit: both take the walk.
      {"(5i8,2e12.4,e11.4)", {1, 2}, false},
      {"(i3)", {1, 2, 3}, false},
      {"(i3/i3)", {1, 2}, false},
      {"('prompt: ',$)", {}, false},
  };
  for (const Case& c : cases) {
    FormatCache planned;
    FormatCache walked;
    walked.road = FormatCache::Road::walk_only;
    // The second statement runs on the format kept from the first.
    for (int round = 0; round < 2; ++round) {
      EXPECT_EQ(write(c.format, c.items, planned), write(c.format, c.items, walked))
          << c.format << " round " << round;
    }
    EXPECT_EQ(planned.has_plan && planned.plan_items == c.items.size(), c.planned)
        << c.format;
  }
}

// Recent fields are kept by their bits, width and digits: a hit must give
// what a miss renders, also when two values share a slot in turn and when
// one value is asked for in several widths.
TEST(FastRoads, CachedExponentFieldsMatchFreshOnes) {
  std::vector<float> values = {0.0f,    -0.0f,           1.0f,          -1.0f,
                               173.25f, 0.05f,           9.99995f,      99985.0f,
                               1e-38f,  1.17549435e-38f, 3.4028235e38f, 1e-45f};
  for (std::uint32_t bits = 0x3F800000; bits < 0x3F800000 + 4000; bits += 7)
    values.push_back(std::bit_cast<float>(bits));
  for (std::uint32_t bits = 1; bits != 0 && bits < 0xFF000000u; bits = bits * 3 + 17)
    values.push_back(std::bit_cast<float>(bits));
  const int shapes[][2] = {{11, 4}, {12, 4}, {12, 3}, {11, 5}, {10, 4},
                           {9, 3},  {16, 9}, {6, 1},  {7, 2}};

  ExponentFieldCache cache;
  for (int pass = 0; pass < 2; ++pass) {  // the second pass meets full slots
    for (float value : values) {
      for (const auto& shape : shapes) {
        std::string fresh;
        append_exponent_field(fresh, value, shape[0], shape[1]);
        for (int k = 0; k < 2; ++k) {  // a miss (or a stale slot), then a hit
          std::string cached;
          append_exponent_field(cached, value, shape[0], shape[1], kAbsent, &cache);
          ASSERT_EQ(cached, fresh) << value << " in E" << shape[0] << "." << shape[1];
        }
      }
    }
  }
}

}  // namespace
}  // namespace recordio
