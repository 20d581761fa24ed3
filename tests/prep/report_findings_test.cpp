// Reading a report's outliers and structure errors back to the user's own
// ids and lines.
#include <gtest/gtest.h>

#include "prep/report_findings.h"

namespace {

const char kScreened[] =
    " INPUT FILE: pedigree.ped        \n"
    " MISSING VALUE: -9.\n"
    "\n"
    " INDIVIDUAL(s) IDENTIFIED AS WITHIN-FAMILY OUTLIER(s):\n"
    "    6     610\n"
    "99999       2\n"
    "\n"
    " ==================================================\n"
    "\n"
    " QUANTITATIVE TRAIT STATISTICS\n";

TEST(ReportFindings, OutliersInReportOrder) {
  prep::ReportFindings findings;
  std::string error;
  ASSERT_TRUE(prep::read_findings(kScreened, findings, error)) << error;
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::screened);
  EXPECT_EQ(findings.outliers,
            (std::vector<std::pair<long, long>>{{6, 610}, {99999, 2}}));

  ASSERT_TRUE(
      prep::read_findings(" INPUT FILE: p.ped\n MISSING VALUE: no\n\n"
                          " WITHIN-FAMILY OUTLIERS DID NOT FOUND\n\n",
                          findings, error));
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::screened);
  EXPECT_TRUE(findings.outliers.empty());

  // The failure notice, or a report cut off after its header lines.
  ASSERT_TRUE(
      prep::read_findings(" INPUT FILE: p.ped\n MISSING VALUE: no\n\n", findings, error));
  EXPECT_EQ(findings.ending, prep::ReportFindings::Ending::incomplete);
  EXPECT_FALSE(prep::read_findings("hello\n", findings, error));

  // A family too wide for its five columns cannot be led back.
  EXPECT_FALSE(
      prep::read_findings(" INPUT FILE: p.ped\n MISSING VALUE: no\n\n"
                          " INDIVIDUAL(s) IDENTIFIED AS WITHIN-FAMILY OUTLIER(s):\n"
                          "*****       2\n\n",
                          findings, error));
  EXPECT_NE(error.find("*****"), std::string::npos);
}

TEST(ReportFindings, EachErrorLineNamesTheUsersRecords) {
  const std::vector<prep::KeyEntry> key = {
      {1, 1, "F01", "dad", "s.csv", 2}, {1, 2, "F01", "mum", "s.csv", 3},
      {1, 3, "F01", "kid", "s.csv", 7}, {2, 1, "F02", "x", "s.csv", 4},
      {2, 1, "F02", "x", "s.csv", 9},   {2, 2, "F02", "y", "s.csv", 5},
  };
  const std::vector<int> sexes = {1, 1, 0, 2, 2, 3};
  long sex_lines = 0;
  using Named = std::vector<std::string>;
  EXPECT_EQ(
      prep::records_named("Person      1 was duplicated in lines:     4 and     5", key,
                          sexes, sex_lines),
      (Named{"s.csv:4: family F02 individual x", "s.csv:9: family F02 individual x"}));
  EXPECT_EQ(
      prep::records_named("Sex error: Person     2 is male  , but mother in line     3",
                          key, sexes, sex_lines),
      (Named{"s.csv:3: family F01 individual mum (the parent)",
             "s.csv:7: family F01 individual kid (the child)"}));
  // Sex-code lines come in record order: the second names the second
  // record with a sex other than 1 or 2.
  EXPECT_EQ(prep::records_named("Sex error: Person      3 has incorrect sex code  0", key,
                                sexes, sex_lines),
            (Named{"s.csv:7: family F01 individual kid"}));
  EXPECT_EQ(prep::records_named("Sex error: Person      2 has incorrect sex code  3", key,
                                sexes, sex_lines),
            (Named{"s.csv:5: family F02 individual y"}));
  // Without the converted pedigree, every record of that id is a candidate.
  sex_lines = 0;
  EXPECT_EQ(prep::records_named("Sex error: Person      1 has incorrect sex code  0", key,
                                {}, sex_lines)
                .size(),
            3u);
}

}  // namespace
