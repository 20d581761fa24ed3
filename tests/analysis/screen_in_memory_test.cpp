#include "analysis/screen_in_memory.h"

#include <malloc.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/programs.h"
#include "analysis/run_memory.h"
#include "analysis/trait_summary.h"

namespace analysis {
namespace {

constexpr Capacity kPedscreenCapacity = kPedscreen.capacity;

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example's records, read the plain way: a header, then six values a line.
std::vector<PedigreeRecord> example_records() {
  std::istringstream in(file_text(std::string(PEDSCREEN_EXAMPLES) + "/family.ped"));
  std::string header;
  std::getline(in, header);
  std::vector<PedigreeRecord> rows;
  PedigreeRecord r;
  while (in >> r.fam >> r.id >> r.fa >> r.mo >> r.sex >> r.trait) rows.push_back(r);
  return rows;
}

TEST(ScreenInMemory, GivesTheReportOfARunOnTheFile) {
  const MemoryScreen screen = screen_in_memory(example_records(), -9.0f, "family.ped",
                                               "HEIGHT", kPedscreenCapacity);
  EXPECT_EQ(screen.outcome, MemoryScreen::Outcome::screened);
  EXPECT_EQ(screen.report, file_text(std::string(PEDSCREEN_EXAMPLES) + "/family.out"));
  EXPECT_EQ(screen.summary.N, 62);
  EXPECT_EQ(screen.pairs.size(), 50u);
  ASSERT_EQ(screen.outliers.size(), 3u);
  EXPECT_EQ(screen.outliers[2].fam, 9);
  EXPECT_EQ(screen.outliers[2].id, 913);
  EXPECT_TRUE(screen.errors.empty());
}

// A caller that keeps no report text gets the same figures, pairs and
// outliers, and only the report's header lines.
TEST(ScreenInMemory, WithoutTheReportBodyGivesTheSameFindings) {
  const MemoryScreen whole = screen_in_memory(example_records(), -9.0f, "family.ped",
                                              "HEIGHT", kPedscreenCapacity);
  const MemoryScreen bare = screen_in_memory(example_records(), -9.0f, "family.ped",
                                             "HEIGHT", kPedscreenCapacity, false);
  EXPECT_EQ(bare.outcome, MemoryScreen::Outcome::screened);
  EXPECT_EQ(bare.report, " INPUT FILE: family.ped          \n MISSING VALUE: -9.\n\n");
  EXPECT_EQ(bare.summary.Var, whole.summary.Var);
  EXPECT_EQ(bare.summary.SibCorr, whole.summary.SibCorr);
  EXPECT_EQ(bare.d2.threshold, whole.d2.threshold);
  ASSERT_EQ(bare.pairs.size(), whole.pairs.size());
  for (std::size_t k = 0; k < bare.pairs.size(); ++k)
    EXPECT_EQ(bare.pairs[k].D2, whole.pairs[k].D2);
  ASSERT_EQ(bare.outliers.size(), 3u);
  EXPECT_EQ(bare.outliers[2].id, 913);
}

TEST(ScreenInMemory, StopsAtStructureErrorsWithTheirLines) {
  std::vector<PedigreeRecord> rows = example_records();
  rows[2].sex = 0;
  const MemoryScreen screen =
      screen_in_memory(rows, -9.0f, "family.ped", "HEIGHT", kPedscreenCapacity);
  EXPECT_EQ(screen.outcome, MemoryScreen::Outcome::structure_errors);
  ASSERT_EQ(screen.errors.size(), 1u);
  EXPECT_EQ(screen.errors[0].line, 3);
  EXPECT_EQ(screen.report,
            " INPUT FILE: family.ped          \n MISSING VALUE: -9.\n\n"
            "Sex error: Person    110 has incorrect sex code  0\n");
  EXPECT_TRUE(screen.pairs.empty());
}

// Memory kept from screen to screen gives each the screen it would have on
// fresh memory: a larger pedigree's rows left in the tables, a stop at
// structure errors, or a screen of another capacity before it change
// nothing.
TEST(ScreenInMemory, KeptMemoryGivesEachScreenItsOwnFindings) {
  const std::vector<PedigreeRecord> whole = example_records();
  std::vector<PedigreeRecord> first_families;
  for (const PedigreeRecord& row : whole)
    if (row.fam <= 5) first_families.push_back(row);
  std::vector<PedigreeRecord> wrong_sex = whole;
  wrong_sex[2].sex = 0;
  std::vector<PedigreeRecord> shifted = whole;
  for (PedigreeRecord& row : shifted) row.trait += 0.5f;
  const Capacity large = kPedscreenLarge.capacity;

  RunMemory kept;
  struct Case {
    const std::vector<PedigreeRecord>* rows;
    Capacity capacity;
  };
  for (const Case& c :
       {Case{&whole, kPedscreenCapacity}, Case{&first_families, kPedscreenCapacity},
        Case{&wrong_sex, kPedscreenCapacity}, Case{&shifted, large},
        Case{&first_families, kPedscreenCapacity}, Case{&whole, kPedscreenCapacity}}) {
    const MemoryScreen fresh =
        screen_in_memory(*c.rows, -9.0f, "family.ped", "HEIGHT", c.capacity);
    const MemoryScreen again =
        screen_in_memory(*c.rows, -9.0f, "family.ped", "HEIGHT", c.capacity, true, &kept);
    EXPECT_EQ(again.outcome, fresh.outcome);
    EXPECT_EQ(again.report, fresh.report);
    EXPECT_EQ(again.pairs.size(), fresh.pairs.size());
    EXPECT_EQ(again.outliers.size(), fresh.outliers.size());
    EXPECT_EQ(again.errors.size(), fresh.errors.size());
  }
}

// A screen's tables taken from the heap hold whatever was there: with every
// block of the heap filled with other bytes, as glibc fills them when asked,
// the screen is the one that zeroed pages give.
TEST(ScreenInMemory, TablesFromTheHeapHoldNothingAScreenReads) {
  std::vector<PedigreeRecord> whole = example_records();
  std::vector<PedigreeRecord> wrong_sex = whole;
  wrong_sex[2].sex = 0;
  mallopt(M_PERTURB, 0xA5);
  for (const std::vector<PedigreeRecord>* rows : {&whole, &wrong_sex}) {
    RunMemory zeroed(RunMemory::Source::huge_pages);
    const MemoryScreen reference = screen_in_memory(*rows, -9.0f, "family.ped", "HEIGHT",
                                                    kPedscreenCapacity, true, &zeroed);
    const MemoryScreen heap =
        screen_in_memory(*rows, -9.0f, "family.ped", "HEIGHT", kPedscreenCapacity);
    EXPECT_EQ(heap.outcome, reference.outcome);
    EXPECT_EQ(heap.report, reference.report);
    EXPECT_EQ(heap.pairs.size(), reference.pairs.size());
    EXPECT_EQ(heap.outliers.size(), reference.outliers.size());
    EXPECT_EQ(heap.errors.size(), reference.errors.size());
  }
  mallopt(M_PERTURB, 0);
}

// Runs screen with the capacity they are given: records up to it, pairs up to
// its pairs, and nothing past either.
TEST(ScreenInMemory, NamesEachCapacityItOutgrows) {
  const Capacity small{100, 50, TraitSums::four_byte};
  // One sibship: eleven sibs make 55 pairs, ten make 45.
  auto sibship = [](int sibs) {
    std::vector<PedigreeRecord> rows = {{1, 1, 0, 0, 1, 1.0f}, {1, 2, 0, 0, 2, 1.0f}};
    for (int k = 0; k < sibs; ++k)
      rows.push_back({1, 10 + k, 1, 2, 1, static_cast<float>(k)});
    return rows;
  };
  EXPECT_EQ(screen_in_memory(sibship(10), -9.0f, "x", "T", small).outcome,
            MemoryScreen::Outcome::screened);
  const MemoryScreen pairs = screen_in_memory(sibship(11), -9.0f, "x", "T", small);
  EXPECT_EQ(pairs.outcome, MemoryScreen::Outcome::pair_capacity);
  EXPECT_EQ(pairs.report, " INPUT FILE: x                   \n MISSING VALUE: -9.\n\n");

  auto founders = [](std::size_t n) {
    std::vector<PedigreeRecord> rows;
    for (std::size_t k = 0; k < n; ++k)
      rows.push_back({1, static_cast<std::int32_t>(k + 1), 0, 0, 1, 1.0f});
    return rows;
  };
  EXPECT_EQ(screen_in_memory(founders(100), -9.0f, "x", "T", small).outcome,
            MemoryScreen::Outcome::screened);
  const MemoryScreen too_many = screen_in_memory(founders(101), -9.0f, "x", "T", small);
  EXPECT_EQ(too_many.outcome, MemoryScreen::Outcome::record_capacity);
  EXPECT_TRUE(too_many.report.empty());
}

// The trait's sums are the capacity's: 4-byte sums drift on values whose mean
// is large against their spread, extended ones do not.
TEST(ScreenInMemory, SumsTheTraitAsItsCapacitySays) {
  std::vector<PedigreeRecord> rows;
  for (std::int32_t k = 0; k < 90; ++k)
    rows.push_back({1, k + 1, 0, 0, 1, 10000.0f + static_cast<float>(k % 3) * 0.25f});
  FloatSumAccumulator four_byte;
  ExtendedSumAccumulator extended;
  for (const PedigreeRecord& row : rows) {
    add_trait_value(four_byte, row.trait, -9.0f);
    add_trait_value(extended, row.trait, -9.0f);
  }
  const float four_byte_var = finish_trait_summary(four_byte).Var;
  const float extended_var = finish_trait_summary(extended).Var;
  ASSERT_NE(four_byte_var, extended_var);  // the case tells the sums apart

  for (const auto& [sums, var] : {std::pair{TraitSums::four_byte, four_byte_var},
                                  std::pair{TraitSums::extended, extended_var}}) {
    const MemoryScreen screen =
        screen_in_memory(rows, -9.0f, "x", "T", Capacity{1000, 1000, sums});
    EXPECT_EQ(screen.outcome, MemoryScreen::Outcome::screened);
    EXPECT_EQ(screen.summary.Var, var);
  }
}

}  // namespace
}  // namespace analysis
