// Reading a report's outliers and structure errors back to the user's own
// ids and lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/report_fixture.h"
#include "prep/results/report_findings.h"
#include "prep/results/report_pairs.h"

namespace {

using plot_test::Fixture;

prep::ReportFindings findings_of(const std::string& text, bool& ok, std::string& error) {
  std::istringstream in(text);
  prep::ReportFindings findings;
  ok = prep::read_findings(in, findings, error);
  return findings;
}

TEST(ReportFindings, OutliersCountsAndEndings) {
  bool ok = false;
  std::string error;
  auto findings =
      findings_of(plot_test::report_text(plot_test::fixture_with_outliers()), ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::screened);
  EXPECT_EQ(findings.outliers, (std::vector<std::pair<long, long>>{{3, 7}, {12, 4}}));
  EXPECT_EQ(findings.pairs, 4);
  EXPECT_EQ(findings.flagged_pairs, 2);
  EXPECT_EQ(findings.report.statistics.printed[3], "24.1234");

  findings =
      findings_of(plot_test::report_text(plot_test::fixture_without_pairs()), ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::screened);
  EXPECT_TRUE(findings.outliers.empty());

  // A report cut off after its header lines: a capacity stop.
  findings = findings_of(plot_test::header_lines({}), ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::incomplete);
  findings_of("hello\n", ok, error);
  EXPECT_FALSE(ok);

  findings = findings_of(plot_test::header_lines({}) +
                             "Sex error: Person      3 has incorrect sex code  0\n",
                         ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::structure_errors);
  EXPECT_EQ(findings.error_lines.size(), 1u);
}

// Past 99,999 families the outlier list prints the family as asterisks; the
// pair table prints it whole, and pedscreen's own rule names the outliers
// again from it.
TEST(ReportFindings, WideFamiliesAreTakenFromThePairTable) {
  Fixture f;
  f.statistics[2] = "20.0000";  // Mean; the threshold is 93.39
  // A flagged pair names the member farther from the mean when its sibship
  // has another pair, and both members when it is the only one.
  f.pairs = {
      {"3", "5", "6", "7", "8", "0.2000E+02", "0.3500E+02", "0.1440E+03"},
      {"3", "5", "6", "7", "9", "0.2000E+02", "0.2090E+02", "0.8100E+00"},
      {"123456", "1", "2", "4", "5", "0.9000E+01", "0.2000E+02", "0.1210E+03"},
      {"100001", "1", "3", "2", "5", "0.2000E+02", "0.1000E+03", "0.6400E+04"},
      {"100001", "1", "3", "5", "6", "0.1000E+03", "0.1000E+03", "0.0000E+00"},
  };
  f.outliers = {{"3", "8"}, {"*****", "4"}, {"*****", "5"}, {"*****", "5"}};
  bool ok = false;
  std::string error;
  const auto findings = findings_of(plot_test::report_text(f), ok, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(findings.outliers, (std::vector<std::pair<long, long>>{
                                   {3, 8}, {123456, 4}, {123456, 5}, {100001, 5}}));
  EXPECT_EQ(findings.restored_families, 3);

  // A row the pairs do not name is refused, not guessed.
  f.outliers = {{"3", "8"}, {"*****", "9"}, {"*****", "5"}, {"*****", "5"}};
  findings_of(plot_test::report_text(f), ok, error);
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("*****"), std::string::npos) << error;
}

// A flagged pair that is the only pair of its sibship (family, father and
// mother) names both sibs: either may be the one in error. Pairs of one
// sibship count together wherever they stand in the table, and sibs of
// other parents in the same family are a sibship of their own.
TEST(ReportPairs, TheOnlyPairOfItsSibshipIsMarked) {
  Fixture f;
  f.pairs = {
      {"1", "10", "11", "12", "13", "0.2000E+02", "0.3500E+02", "0.2250E+03"},
      {"2", "20", "21", "22", "23", "0.2000E+02", "0.3500E+02", "0.2250E+03"},
      {"2", "20", "21", "22", "24", "0.2000E+02", "0.2100E+02", "0.1000E+01"},
      {"3", "30", "31", "32", "33", "0.2000E+02", "0.3500E+02", "0.2250E+03"},
      {"3", "36", "37", "38", "39", "0.2000E+02", "0.3500E+02", "0.2250E+03"},
      {"4", "40", "41", "42", "43", "0.2000E+02", "0.2100E+02", "0.1000E+01"},
      {"3", "30", "31", "34", "35", "0.2000E+02", "0.2100E+02", "0.1000E+01"},
  };
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("prep-only-pair-" + std::to_string(::getpid()) + ".out");
  std::ofstream(path) << plot_test::report_text(f);
  trait::ReportPairs pairs;
  const bool read = trait::read_report_pairs(path.string(), pairs);
  std::filesystem::remove(path);
  ASSERT_TRUE(read);
  std::vector<std::pair<long, bool>> flagged;  // family, only pair of its sibship
  for (const trait::ReportPair& pair : pairs.pairs)
    flagged.emplace_back(pair.family, pair.only_pair);
  EXPECT_EQ(flagged, (std::vector<std::pair<long, bool>>{
                         {1, true}, {2, false}, {3, false}, {3, true}}));
}

TEST(ReportFindings, EachErrorLineNamesTheUsersRecords) {
  const std::vector<prep::KeyEntry> key = {
      {1, 1, "F01", "dad", "s.csv", 2}, {1, 2, "F01", "mum", "s.csv", 3},
      {1, 3, "F01", "kid", "s.csv", 7}, {2, 1, "F02", "x", "s.csv", 4},
      {2, 1, "F02", "x", "s.csv", 9},   {2, 2, "F02", "y", "s.csv", 5},
  };
  const std::vector<int> sexes = {1, 1, 0, 2, 2, 3};
  prep::RecordIndex index(key, sexes);
  using Named = std::vector<std::string>;
  EXPECT_EQ(
      index.records_named("Person      1 was duplicated in lines:     4 and     5"),
      (Named{"s.csv:4: family F02 individual x", "s.csv:9: family F02 individual x"}));
  EXPECT_EQ(
      index.records_named("Sex error: Person     2 is male  , but mother in line     3"),
      (Named{"s.csv:3: family F01 individual mum (the parent)",
             "s.csv:7: family F01 individual kid (the child)"}));
  // Sex-code lines come in record order: the second names the second
  // record with a sex other than 1 or 2.
  EXPECT_EQ(index.records_named("Sex error: Person      3 has incorrect sex code  0"),
            (Named{"s.csv:7: family F01 individual kid"}));
  EXPECT_EQ(index.records_named("Sex error: Person      2 has incorrect sex code  3"),
            (Named{"s.csv:5: family F02 individual y"}));
  // Without the converted pedigree, every record of that id is a candidate.
  prep::RecordIndex without_sexes(key, {});
  EXPECT_EQ(
      without_sexes.records_named("Sex error: Person      1 has incorrect sex code  0")
          .size(),
      3u);
}

}  // namespace
