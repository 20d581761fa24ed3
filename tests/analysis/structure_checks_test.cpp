#include "analysis/structure_checks.h"

#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/programs.h"
#include "analysis/run_memory.h"
#include "random_pedigree.h"

namespace analysis {
namespace {

using Kind = StructureError::Kind;
// kind, person, sex, named as, line, other line
using Error =
    std::tuple<Kind, std::int32_t, std::int32_t, ParentRole, std::int32_t, std::int32_t>;

std::vector<Error> check(
    const std::vector<PedigreeRecord>& rows,
    std::pmr::memory_resource* work = std::pmr::get_default_resource()) {
  std::vector<Error> errors;
  const std::int32_t count = check_structure(
      rows.data(), static_cast<std::int32_t>(rows.size()),
      [&](const StructureError& e) {
        errors.emplace_back(e.kind, e.person, e.sex, e.named_as, e.line, e.other_line);
      },
      work);
  EXPECT_EQ(count, static_cast<std::int32_t>(errors.size()));
  return errors;
}

Error sex_code(std::int32_t person, std::int32_t sex, std::int32_t line) {
  return {Kind::sex_code, person, sex, ParentRole::none, line, 0};
}
Error role(std::int32_t person, std::int32_t sex, std::int32_t line,
           std::int32_t named_in) {
  return {Kind::parent_role,
          person,
          sex,
          sex == 1 ? ParentRole::mother : ParentRole::father,
          line,
          named_in};
}
Error duplicate(std::int32_t person, std::int32_t sex, std::int32_t a, std::int32_t b) {
  return {Kind::duplicate, person, sex, ParentRole::none, a, b};
}

struct StructureCase {
  const char* name;
  std::vector<PedigreeRecord> rows;  // fam, id, fa, mo, sex
  std::vector<Error> expected;
};

TEST(StructureChecks, Errors) {
  const std::vector<StructureCase> cases = {
      {"sound pedigree", {{1, 1, 0, 0, 1}, {1, 2, 0, 0, 2}, {1, 3, 1, 2, 1}}, {}},
      {"bad sex codes, no role lines for them",
       {{1, 1, 0, 0, 0}, {1, 2, 0, 0, -1}, {1, 4, 1, 1, 1}, {1, 5, 2, 2, 3}},
       {sex_code(1, 0, 1), sex_code(2, -1, 2), sex_code(5, 3, 4)}},
      {"female father of three children, in line order",
       {{1, 10, 7, 0, 1},
        {1, 7, 0, 0, 2},
        {1, 11, 7, 0, 2},
        {1, 12, 0, 0, 1},
        {1, 13, 7, 0, 1}},
       {role(7, 2, 2, 1), role(7, 2, 2, 3), role(7, 2, 2, 5)}},
      {"male mother", {{1, 4, 0, 0, 1}, {1, 5, 0, 4, 1}}, {role(4, 1, 1, 2)}},
      {"own id as both parents, male", {{1, 3, 3, 3, 1}}, {role(3, 1, 1, 1)}},
      {"own id as both parents, female", {{1, 3, 3, 3, 2}}, {role(3, 2, 1, 1)}},
      {"parent in another family not compared", {{1, 5, 0, 0, 2}, {2, 6, 5, 0, 1}}, {}},
      {"family recurring later in the file is compared",
       {{1, 5, 0, 0, 2}, {2, 6, 0, 0, 1}, {1, 6, 5, 0, 1}},
       {role(5, 2, 1, 3)}},
      {"id 0 is an ordinary identifier",
       {{1, 0, 0, 0, 2}, {1, 2, 0, 1, 1}},
       {role(0, 2, 1, 1), role(0, 2, 1, 2)}},
      {"listed three times",
       {{1, 7, 0, 0, 1}, {1, 8, 0, 0, 1}, {1, 7, 0, 0, 1}, {1, 7, 0, 0, 1}},
       {duplicate(7, 1, 1, 3), duplicate(7, 1, 1, 4), duplicate(7, 1, 3, 4)}},
      {"same id in two families is no duplicate", {{1, 7, 0, 0, 1}, {2, 7, 0, 0, 1}}, {}},
      {"duplicate in a wrong role, role lines in each group",
       {{1, 4, 0, 0, 2}, {1, 9, 4, 0, 1}, {1, 4, 0, 0, 2}},
       {role(4, 2, 1, 2), duplicate(4, 2, 1, 3), role(4, 2, 3, 2)}},
      {"bad sex code still reports its duplicates",
       {{1, 4, 0, 0, 9}, {1, 4, 0, 0, 1}},
       {sex_code(4, 9, 1), duplicate(4, 9, 1, 2)}},
      {"no records", {}, {}},
  };
  for (const StructureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check(c.rows), c.expected);
  }
}

TEST(StructureChecks, FullCapacityInOneFamily) {
  std::vector<PedigreeRecord> rows;
  const std::int32_t records = kPedscreen.capacity.records;
  for (std::int32_t k = 0; k < records; ++k)
    rows.push_back({1, k + 1, k / 2 + 1, k / 2 + 2, k % 2 + 1});
  // Parents are the family's own ids whatever their sex, so about half of
  // the roles are wrong.
  std::int32_t errors = 0;
  const std::int32_t count =
      check_structure(rows.data(), records, [&](const StructureError&) { ++errors; });
  EXPECT_EQ(count, errors);
  EXPECT_GT(count, 0);
}

// The checks as plain loops over the whole file: a sex other than 1 or 2 is
// an error of its own; otherwise every record of the family that names the
// person as father when the person is not male, or as mother when not
// female, is a parent-role error; and every later record of the family with
// the same id is a duplicate.
std::vector<Error> literal_check(const std::vector<PedigreeRecord>& rows) {
  std::vector<Error> errors;
  const auto n = static_cast<std::int32_t>(rows.size());
  for (std::int32_t i = 0; i < n; ++i) {
    const PedigreeRecord& r = rows[i];
    if (r.sex != 1 && r.sex != 2) {
      errors.push_back(sex_code(r.id, r.sex, i + 1));
    } else {
      for (std::int32_t j = 0; j < n; ++j) {
        if (rows[j].fam != r.fam) continue;
        if (rows[j].fa == r.id && r.sex != 1)
          errors.emplace_back(Kind::parent_role, r.id, r.sex, ParentRole::father, i + 1,
                              j + 1);
        if (rows[j].mo == r.id && r.sex != 2)
          errors.emplace_back(Kind::parent_role, r.id, r.sex, ParentRole::mother, i + 1,
                              j + 1);
      }
    }
    for (std::int32_t j = i + 1; j < n; ++j)
      if (rows[j].fam == r.fam && rows[j].id == r.id)
        errors.push_back(duplicate(r.id, r.sex, i + 1, j + 1));
  }
  return errors;
}

TEST(StructureChecks, MatchesTheLiteralLoopOnRandomPedigrees) {
  std::mt19937 rng(7);
  for (int round = 0; round < 4000; ++round) {
    const auto rows = test_support::random_pedigree(rng);
    ASSERT_EQ(check(rows), literal_check(rows)) << round;
  }
}

// Pedigrees as most files hold them, free of errors and with each family in
// one block, families rising; then one flaw, of each kind of error, or a
// family split or out of order. A pedigree cleared without the indexes must
// be one they find clear.
TEST(StructureChecks, MatchesTheLiteralLoopOnCleanPedigreesWithOneFlaw) {
  std::mt19937 rng(13);
  auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  for (int round = 0; round < 4000; ++round) {
    // Founders 1 (a man) and 2 (a woman) of unknown parents (0), then their
    // children.
    std::vector<PedigreeRecord> rows;
    for (std::int32_t fam = 1, families = pick(1, 5); fam <= families; ++fam) {
      rows.push_back({fam, 1, 0, 0, 1, 1.0f});
      rows.push_back({fam, 2, 0, 0, 2, 1.0f});
      for (std::int32_t id = 3, last = pick(2, 9); id <= last; ++id)
        rows.push_back({fam, id, 1, 2, pick(1, 2), 1.0f});
    }
    const auto any = static_cast<std::size_t>(pick(0, static_cast<int>(rows.size()) - 1));
    PedigreeRecord& r = rows[any];
    switch (pick(0, 7)) {
      case 0:  // a sex code
        r.sex = pick(0, 1) ? 0 : 3;
        break;
      case 1:  // the father named as mother
        r.mo = 1;
        break;
      case 2:  // the mother named as father
        r.fa = 2;
        break;
      case 3:  // a man whose id is the unknown parents' 0
        r.id = 0;
        r.sex = 1;
        break;
      case 4:  // a duplicate, later in the file
        rows.push_back(r);
        break;
      case 5:  // the first family back at the end, without error
        rows.push_back({1, 50, 1, 2, 1, 1.0f});
        break;
      case 6:  // families out of order
        std::swap(rows.front(), rows.back());
        break;
      default:
        break;
    }
    ASSERT_EQ(check(rows), literal_check(rows)) << round;
  }
}

// Families long enough to be sorted by counting, with the working arrays in
// a run's working area too small for all of them, as at a raised capacity.
TEST(StructureChecks, MatchesTheLiteralLoopOnLargeFamiliesInAWorkArea) {
  RunMemory memory;
  ASSERT_TRUE(memory.reserve(0, 16 << 10));
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const auto rows = test_support::random_pedigree(rng, test_support::kLargeShape);
    WorkArea work(memory);
    ASSERT_EQ(check(rows, &work), literal_check(rows)) << round;
  }
}

}  // namespace
}  // namespace analysis
