// Runs on real family studies when their folder is present beside the project.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/run_binary.h"

namespace {

namespace fs = std::filesystem;

// One real family study, named by its file in the shared pedigrees folder, with whether its run
// should end at the structure-error stop instead of reaching the statistics.
struct RealCase {
  const char* file;
  bool structure_errors;  // expected to end with the error stop
};

const RealCase kFiles[] = {
    {"kinship2_sampleped.ped", false},
    {"bluetit_tarsus.ped", false},
    {"bluetit_back.ped", false},
    {"minnbreast_endage.ped", false},
    {"minnbreast_endage_raworder.ped", false},
    {"minnbreast_yob.ped", false},
    {"minnbreast_yob_raworder.ped", false},
    {"minnbreast_parity.ped", false},
    {"minnbreast_endage_sex0.ped", true},
    {"minnbreast_errors.ped", true},
};

// Reads the whole file in binary mode, so carriage returns reach the program unchanged.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The statistics line: the trait name, N, Min, Max, Mean, Var, SibCorr.
void expect_sane_statistics(const std::string& report) {
  std::size_t at = report.find("SibCorr\n");
  ASSERT_NE(at, std::string::npos);
  // Skips "SibCorr\n" (8 characters) and the 13-character trait name field. The next 81 characters
  // hold N (8 wide), Min (13) and Max, Mean and Var (15 each). SibCorr is left out because it
  // prints NaN when there are no sib pairs.
  std::istringstream line(report.substr(at + 8 + 13, 81));
  long n = 0;
  double min = 0, max = 0, mean = 0, var = 0;
  line >> n >> min >> max >> mean >> var;
  EXPECT_GT(n, 0);
  EXPECT_LE(min, mean);
  EXPECT_LE(mean, max);
  EXPECT_GE(var, 0.0);
  // A sample variance is at most half the squared range, reached with two values. For example, 4
  // and 6 give Var 2 against a bound of 4.
  EXPECT_LE(var, (max - min) * (max - min));
}

TEST(RealPedigrees, EachEndsAsItsDescriptionLeadsUsToExpect) {
  // The build supplies PEDSCREEN_SHARED_DATA; the folder is optional, so its absence skips the
  // test instead of failing it.
  fs::path dir = fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
  if (!fs::is_directory(dir)) {
    std::printf("skipped: no real pedigrees: ../shared/testdata/pedigrees is absent\n");
    GTEST_SKIP() << "no real pedigrees: ../shared/testdata/pedigrees is absent";
  }
  for (const RealCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    // A missing file is passed over, so a partial folder still checks what it holds.
    if (!fs::exists(dir / c.file)) continue;
    e2e::RunResult r =
        e2e::run_pedscreen({"p.ped\n-9\n\n", {{"p.ped", slurp(dir / c.file)}}});
    // Status 0 is expected even for the error stop, because that stop exits normally once Return
    // is given.
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.report.has_value());
    bool stopped =
        r.out.find("THERE ARE ERRORS IN PEDIGREE STRUCTURE.") != std::string::npos;
    EXPECT_EQ(stopped, c.structure_errors);
    if (!stopped) expect_sane_statistics(*r.report);
  }
}

}  // namespace
