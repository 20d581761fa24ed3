// A run reads its study once and screens every trait in memory; the report
// it writes for a trait must still be, byte for byte, pedscreen's report of
// the file `convert --trait` writes for that trait: the report is what users
// cite and compare.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "prep_program_test.h"

namespace {

namespace fs = std::filesystem;

class RunReportsTest : public PrepProgramTest {
 protected:
  // pedscreen's report of `convert ARGS --trait TRAIT` in a folder of its
  // own, the converted file named as the run names it; pedscreen-large's
  // when the run screened with its extended sums.
  std::string converted_report(std::vector<std::string> args, const std::string& trait,
                               const std::string& folder, bool large = false) {
    fs::create_directories(dir_ / folder);
    args.insert(args.begin(), "convert");
    if (!trait.empty()) args.insert(args.end(), {"--trait", trait});
    args.insert(args.end(), {"-o", folder + "/pedigree.ped"});
    EXPECT_EQ(prep(args), 0) << console_;
    // The missing code the conversion chose, as its totals name it.
    const std::string said = console_;
    const std::string lead = "written as ";
    const std::size_t at = said.find(lead);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no missing code in: " << said;
      return "";
    }
    const std::size_t start = at + lead.size();
    const std::string code = said.substr(start, said.find_first_of(" \n", start) - start);
    int status = -1;
    std::string error;
    std::string answers = "pedigree.ped\n";
    answers.append(code).append("\n\n");
    EXPECT_TRUE(prep::run_program(large ? PEDSCREEN_LARGE_BINARY : PEDSCREEN_BINARY, {},
                                  (dir_ / folder).string(), answers,
                                  (dir_ / folder / "console").string(), status, error))
        << error;
    return read(dir_ / folder / "outlier.out");
  }

  // Runs ARGS with every trait into `out`, then holds each trait's report
  // against pedscreen's on its converted file.
  void expect_reports_as_converted(const std::vector<std::string>& args,
                                   const std::vector<std::string>& traits) {
    std::vector<std::string> run = {"run"};
    run.insert(run.end(), args.begin(), args.end());
    run.insert(run.end(), {"--all-traits", "--no-plot", "-d", "out"});
    ASSERT_EQ(prep(run), 0) << console_;
    for (std::size_t t = 0; t < traits.size(); ++t) {
      const std::string report = read(dir_ / "out" / traits[t] / "outlier.out");
      ASSERT_FALSE(report.empty()) << traits[t];
      const std::string folder = std::string("c").append(std::to_string(t));
      EXPECT_EQ(report, converted_report(args, traits[t], folder)) << traits[t];
    }
  }
};

// Text ids, a person of the .fam without a phenotype line, missing values
// spelt several ways, a value that is no number, a decimal comma, an
// exponent, -9 as a real value in one trait.
const char* kFam =
    "A a1 0 0 1 -9\n"
    "A a2 0 0 2 -9\n"
    "A a3 a1 a2 1 -9\n"
    "A a4 a1 a2 2 -9\n"
    "A a5 a1 a2 1 -9\n"
    "B b1 0 0 1 -9\n"
    "B b2 0 0 2 -9\n"
    "B b3 b1 b2 2 -9\n"
    "B b4 b1 b2 1 -9\n"
    "C c1 0 0 1 -9\n"
    "C c2 0 0 2 -9\n"
    "C c3 c1 c2 1 -9\n"
    "C c4 c1 c2 2 -9\n"
    "C c5 c1 c2 2 -9\n"
    "C c6 c1 c2 1 -9\n";
const char* kPheno =
    "FID IID age crp ldl\n"
    "A a1 61 1.25 3.1\n"
    "A a2 58 0.8 NA\n"
    "A a3 30 2,5 2.9\n"
    "A a4 28 1.1e1 3.3\n"
    "A a5 25 0.95 -9\n"
    "B b1 70 3.4 4.4\n"
    "B b2 66 . 4.1\n"
    "B b3 40 2.2 high\n"
    "B b4 38 1.7 3.8\n"
    "C c1 55 0.5 2.2\n"
    "C c2 57 0.45 2.5\n"
    "C c3 29 0.61 2.4\n"
    "C c4 27 14.2 2.6\n"
    "C c5 26 0.58 2.35\n";

TEST_F(RunReportsTest, EachTraitsReportIsPedscreensOnItsConvertedFile) {
  write("study.fam", kFam);
  write("study.pheno", kPheno);
  expect_reports_as_converted({"study.fam", "--pheno", "study.pheno"},
                              {"age", "crp", "ldl"});
}

TEST_F(RunReportsTest, PreparedTraitsReportAsTheirConvertedFiles) {
  write("study.fam", kFam);
  write("study.pheno", kPheno);
  expect_reports_as_converted(
      {"study.fam", "--pheno", "study.pheno", "--covar", "age", "--transform", "int"},
      {"crp", "ldl"});
}

// A trait missing in most people, as parents' values often are: screened
// all the same, its missing values (-9 among them, the layout's missing
// code) counted once.
TEST_F(RunReportsTest, TraitMissingInMostPeopleIsScreenedAndCountedOnce) {
  std::string ped = "FAM ID FA MO SEX y\n";
  for (int f = 1; f <= 3; ++f) {
    const std::string fam = std::to_string(f);
    ped.append(fam + " 1 0 0 1 NA\n" + fam + " 2 0 0 2 NA\n");
    ped.append(fam + " 3 1 2 1 " + std::to_string(160 + f) + "\n");
    ped.append(fam + " 4 1 2 2 " +
               (f == 1 ? std::string("-9") : std::to_string(170 - f)) + "\n");
    ped.append(fam + " 5 1 2 2 NA\n");
  }
  write("study.ped", ped);
  expect_reports_as_converted({"study.ped"}, {"y"});
  const std::string log = read(dir_ / "out" / "y" / "convert.log");
  EXPECT_NE(log.find("y: 5 values, 10 missing trait values"), std::string::npos) << log;
}

// The real pedigrees, each one trait, and the first trait's converted file
// at the top of the results beside the key every trait shares.
TEST_F(RunReportsTest, RealPedigreesReportAsTheirConvertedFiles) {
  const fs::path folder = fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no real pedigrees here";
  int screened = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".ped") continue;
    SCOPED_TRACE(entry.path().filename().string());
    fs::copy_file(entry.path(), dir_ / "study.ped", fs::copy_options::overwrite_existing);
    fs::remove_all(dir_ / "out");
    if (prep({"run", "study.ped", "--no-plot", "-d", "out"}) != 0) continue;
    const std::string trait = [&] {
      for (const auto& item : fs::directory_iterator(dir_ / "out"))
        if (fs::exists(item.path() / "outlier.out"))
          return item.path().filename().string();
      return std::string();
    }();
    ASSERT_FALSE(trait.empty());
    const std::string folder_name = std::string("c").append(std::to_string(screened++));
    // Where 4-byte sums would misstate the trait, the run screens it as
    // pedscreen-large does, and says so.
    const bool large =
        read(dir_ / "out" / "summary.txt").find("pedscreen-large") != std::string::npos;
    // Compared by equality alone: a report of thousands of pairs is no
    // message to print.
    EXPECT_TRUE(read(dir_ / "out" / trait / "outlier.out") ==
                converted_report({"study.ped"}, "", folder_name, large));
    EXPECT_TRUE(read(dir_ / "out" / "pedigree.ped") ==
                read(dir_ / folder_name / "pedigree.ped"));
    EXPECT_TRUE(read(dir_ / "out" / "pedigree.key") ==
                read(dir_ / folder_name / "pedigree.key"));
  }
  EXPECT_GT(screened, 3);
}

}  // namespace
