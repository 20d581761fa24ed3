#include "analysis/screen_in_memory.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace analysis {
namespace {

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
  const MemoryScreen screen =
      screen_in_memory(example_records(), -9.0f, "family.ped", "HEIGHT");
  EXPECT_EQ(screen.outcome, MemoryScreen::Outcome::screened);
  EXPECT_EQ(screen.report, file_text(std::string(PEDSCREEN_EXAMPLES) + "/family.out"));
  EXPECT_EQ(screen.summary.N, 62);
  EXPECT_EQ(screen.pairs.size(), 50u);
  ASSERT_EQ(screen.outliers.size(), 3u);
  EXPECT_EQ(screen.outliers[2].fam, 9);
  EXPECT_EQ(screen.outliers[2].id, 913);
  EXPECT_TRUE(screen.errors.empty());
}

TEST(ScreenInMemory, StopsAtStructureErrorsWithTheirLines) {
  std::vector<PedigreeRecord> rows = example_records();
  rows[2].sex = 0;
  const MemoryScreen screen = screen_in_memory(rows, -9.0f, "family.ped", "HEIGHT");
  EXPECT_EQ(screen.outcome, MemoryScreen::Outcome::structure_errors);
  ASSERT_EQ(screen.errors.size(), 1u);
  EXPECT_EQ(screen.errors[0].line, 3);
  EXPECT_EQ(screen.report,
            " INPUT FILE: family.ped          \n MISSING VALUE: -9.\n\n"
            "Sex error: Person    110 has incorrect sex code  0\n");
  EXPECT_TRUE(screen.pairs.empty());
}

TEST(ScreenInMemory, NamesEachCapacityItOutgrows) {
  // Two parents and children enough for more pairs than NPAR.
  std::vector<PedigreeRecord> sibship = {{1, 1, 0, 0, 1, 1.0f}, {1, 2, 0, 0, 2, 1.0f}};
  for (std::int32_t k = 0;
       static_cast<std::int32_t>(sibship.size() * sibship.size() / 2) < 2 * NPAR; ++k)
    sibship.push_back({1, 10 + k, 1, 2, 1, static_cast<float>(k)});
  const MemoryScreen pairs = screen_in_memory(sibship, -9.0f, "x", "T");
  EXPECT_EQ(pairs.outcome, MemoryScreen::Outcome::pair_capacity);
  EXPECT_EQ(pairs.report, " INPUT FILE: x                   \n MISSING VALUE: -9.\n\n");

  const std::vector<PedigreeRecord> records(static_cast<std::size_t>(ND) + 1,
                                            PedigreeRecord{1, 1, 0, 0, 1, 1.0f});
  const MemoryScreen too_many = screen_in_memory(records, -9.0f, "x", "T");
  EXPECT_EQ(too_many.outcome, MemoryScreen::Outcome::record_capacity);
  EXPECT_TRUE(too_many.report.empty());
}

}  // namespace
}  // namespace analysis
