// Whole runs that reach the report, compared byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/console_texts.h"
#include "e2e/run_binary.h"

namespace {

using namespace e2e;

// The echo of the answers that opens every report: the input name padded to its field, then the
// missing value.
const std::string kHeader = " INPUT FILE: ped                 \n MISSING VALUE: -9.\n\n";
const std::string kStatisticsHeading =
    "\n QUANTITATIVE TRAIT STATISTICS\n"
    "                    N           Min            Max           Mean           Var  "
    "        SibCorr\n";
const std::string kPairHeading =
    "\n     fam    fa      mo     id_1    id_2       tr_1        tr_2        D2   \n";
const std::string kNoOutliers =
    " WITHIN-FAMILY OUTLIERS DID NOT FOUND\n\n"
    " ==================================================\n";
const std::string kParametersHeading =
    "\n EXPECTED PARAMETERS OF SQUARED DIFFERENCE DISTRIBUTION:\n";
// What the parameter block prints when the run forms no sib pair.
const std::string kNotANumberParameters = kParametersHeading +
                                          "E(D2)        =        NaN\n"
                                          "SD(D2)       =        NaN\n"
                                          "E(D2)+4SD(D2)=        NaN\n";

// The default answers give the file name "ped", -9 as missing value and an empty line for the
// closing Return.
e2e::RunResult run_on(const std::string& pedigree,
                      const std::string& answers = "ped\n-9\n\n") {
  return e2e::run_pedscreen({answers, {{"ped", pedigree}}});
}

// Two sibships, (1, 2) and (3, 5): r = (4*2*17 - 121) / (2*2*39 - 121) = 3/7,
// Var = (39 - 121/4) / 3 = 35/12, E(D2) = 2 (4/7) Var = 10/3.
const std::string kThreeSevenths =
    "fam id fa mo sex trait\n"
    "1 1 10 11 1 1\n"
    "1 2 10 11 2 2\n"
    "2 3 20 21 1 3\n"
    "2 4 20 21 2 5\n";
// D2 is the squared difference of a pair: (2 - 1)^2 = 1 and (5 - 3)^2 = 4. SD(D2) comes out as
// sqrt(2) E(D2), and 3.3333 + 4 * 4.7140 = 22.19.
const std::string kThreeSeventhsReport =
    kHeader + kNoOutliers + kStatisticsHeading +
    "trait               4       1.0000         5.0000         2.7500         2.9167         0.4286\n" +
    kParametersHeading +
    "E(D2)        = 0.3333E+01\n"
    "SD(D2)       = 0.4714E+01\n"
    "E(D2)+4SD(D2)= 0.2219E+02\n" +
    kPairHeading +
    "       1      10      11       1       2  0.1000E+01  0.2000E+01 0.1000E+01\n"
    "       2      20      21       3       4  0.3000E+01  0.5000E+01 0.4000E+01\n";

TEST(Report, FullReportWithoutFlaggedPairs) {
  e2e::RunResult r = run_on(kThreeSevenths);
  // Standard output holds only the prompts and one line feed, because nothing is flagged.
  EXPECT_EQ(r.out, kPrompts + "\n");
  EXPECT_EQ(r.err, kFinished);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.report, kThreeSeventhsReport);
}

TEST(Report, CarriageReturnsAndUncommonSyntaxReadAlike) {
  std::string crlf;
  // Every line feed becomes CR LF, including inside the header line.
  for (char c : kThreeSevenths)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Quoted header names, surplus names and fields, a blank line, commas, tabs and a record split
  // over two lines must all yield the same four records. The values read as 2 from .2d1, 3 from
  // +3., 5 from 0.5+1, and family 2 from 0002.
  const std::string exotic =
      "'fam' \"id\" fa, mo sex 'trait' extra names\n"
      "\n"
      "1,1,10,11,1,1.0e0 ignored\n"
      "1 2 10 11\n"
      "  2 .2d1\n"
      "2\t3\t20\t21\t1\t+3.\n"
      "0002 4 20 21 2 0.5+1";  // a signed exponent without a letter, no final line feed
  for (const std::string& pedigree : {crlf, exotic}) {
    e2e::RunResult r = run_on(pedigree);
    EXPECT_EQ(r.status, 0);
    // Both variants must reproduce the report of the plain file byte for byte.
    EXPECT_EQ(r.report, kThreeSeventhsReport);
  }
}

// Twenty tight sibships and two deviant ones: in the sibship of three the
// sib far from the mean is named once; the lone pair names both sibs.
TEST(Report, OutliersAreNamedInOrderOfFirstNaming) {
  std::string pedigree = "fam id fa mo sex trait\n";
  // Family k has sibs 10k and 10k+1 with traits 10k and 10k+1, so each of these pairs has D2 = 1.
  for (int k = 1; k <= 20; ++k) {
    for (int sib = 0; sib < 2; ++sib)
      pedigree += std::to_string(k) + " " + std::to_string(k * 10 + sib) + " 1 2 " +
                  std::to_string(sib + 1) + " " + std::to_string(10 * k + sib) + "\n";
  }
  // In family 21, trait 160 differs from 100 by 60 in two pairs, while the two 100s agree. In
  // family 22, the lone pair differs by 60.
  pedigree += "21 1 7 8 1 100\n21 2 7 8 2 100\n21 3 7 8 1 160\n";
  pedigree += "22 5 7 8 1 50\n22 6 7 8 2 110\n";
  e2e::RunResult r = run_on(pedigree);
  ASSERT_TRUE(r.report.has_value());
  const std::string outliers =
      " INDIVIDUAL(s) IDENTIFIED AS WITHIN-FAMILY OUTLIER(s):\n"
      "   21       3\n"
      "   22       5\n"
      "   22       6\n"
      "\n"
      " ==================================================\n";
  // The outlier block follows the header directly, so it is compared at that offset.
  EXPECT_EQ(r.report->substr(kHeader.size(), outliers.size()), outliers);
  // The first tight pair is still listed: family 1, parents 1 and 2, ids 10 and 11, traits 10 and
  // 11, D2 1.
  EXPECT_NE(
      r.report->find("       1       1       2      10      11  0.1000E+02  0.1100E+02"
                     " 0.1000E+01\n"),
      std::string::npos);
}

TEST(Report, NoPairsGiveNotANumberParameters) {
  // Parents coded 0 form no sibship, so there are no pairs. The traits 4 and 6 give Mean 5 and Var
  // ((4-5)^2 + (6-5)^2) / (2 - 1) = 2.
  e2e::RunResult r = run_on("fam id fa mo sex trait\n1 1 0 0 1 4\n1 2 0 0 2 6\n");
  EXPECT_EQ(
      r.report,
      kHeader + kNoOutliers + kStatisticsHeading +
          "trait               2       4.0000         6.0000         5.0000         2.0000"
          "            NaN\n" +
          kNotANumberParameters + kPairHeading);
}

TEST(Report, HeaderOnlyFileGivesTheStatisticsOfNoValues) {
  // With no records, N is 0 and Mean and Var are NaN. The trait name is cut to its 13-character
  // field.
  e2e::RunResult r = run_on("fam id fa mo sex a-rather-long-trait-name\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.report,
      kHeader + kNoOutliers + kStatisticsHeading +
          "a-rather-long       0    9999.0000     -9999.0000            NaN            NaN"
          "            NaN\n" +
          kNotANumberParameters + kPairHeading);
}

TEST(Report, StructureErrorsOfEveryKindStopTheRun) {
  // Errors are counted in data lines from the first record. Sex 100 is too wide for its
  // two-character field and prints as "**", and id 1234567 is too wide for six characters and
  // prints as "******".
  e2e::RunResult r = run_on(
      "fam id fa mo sex trait\n"
      "1 1 0 0 1 5\n"
      "1 2 0 0 1 5\n"  // a man named as mother of the next two
      "1 3 1 2 3 5\n"  // an invalid sex code, and listed twice
      "1 3 1 2 2 5\n"
      "2 7 0 0 100 5\n"  // a code too wide for its field
      "3 1234567 0 0 0 5\n");
  // The stop message goes to standard output and the pause to standard error. The empty third
  // answer ends the pause, so the status is still 0.
  EXPECT_EQ(r.out, kPrompts + "\n THERE ARE ERRORS IN PEDIGREE STRUCTURE. \n\n");
  EXPECT_EQ(r.err,
            "PAUSE PROGRAM IS STOPED. SEE DETAILS IN FILE outlier.out statement "
            "executed.  Hit Return to continue\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.report, kHeader +
                          "Sex error: Person     2 is male  , but mother in line     3\n"
                          "Sex error: Person     2 is male  , but mother in line     4\n"
                          "Sex error: Person      3 has incorrect sex code  3\n"
                          "Person      3 was duplicated in lines:     3 and     4\n"
                          "Sex error: Person      7 has incorrect sex code **\n"
                          "Sex error: Person ****** has incorrect sex code  0\n");
}

TEST(Report, ErrorStopMeetingEndOfInputAtItsPause) {
  // Without the empty line, the pause meets end of input and the run ends with status 2 and a
  // runtime error.
  e2e::RunResult r = run_on("fam id fa mo sex trait\n1 1 0 0 5 5\n", "ped\n-9\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "PAUSE PROGRAM IS STOPED. SEE DETAILS IN FILE outlier.out statement "
            "executed.  Hit Return to continue\n"
            "No call trace available.\nRun-time error: End of file\n");
  EXPECT_EQ(r.report, kHeader + "Sex error: Person      1 has incorrect sex code  5\n");
}

// Founder k is alone in family k with parents 0 and trait 1.5, so records grow while no pair
// forms.
std::string founders(int count) {
  std::string pedigree = "fam id fa mo sex trait\n";
  for (int k = 1; k <= count; ++k) pedigree += std::to_string(k) + " 1 0 0 1 1.5\n";
  return pedigree;
}

TEST(Report, RecordCapacityIsReachedAfterTheWholeFile) {
  // The capacity is 30000 records, and exactly that many are analysed.
  e2e::RunResult full = run_on(founders(30000));
  EXPECT_EQ(full.status, 0);
  EXPECT_NE(full.report->find(
                "trait           30000       1.5000         1.5000         1.5000"),
            std::string::npos);

  e2e::RunResult over =
      run_on(founders(30001) + "1 2 x\n");  // a bad value after the limit
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.report, kNotice);

  e2e::RunResult stopped = run_on(founders(30001));
  EXPECT_EQ(stopped.out, kPrompts);
  EXPECT_EQ(stopped.err, "STOP Increase parameter ND and recompile !\n");
  EXPECT_EQ(stopped.status, 3);  // no analysis: a script must not take it for a screen
  EXPECT_EQ(stopped.report, kNotice);
}

// One sibship of `sibs` children with distinct traits: sibs (sibs - 1) / 2 pairs.
std::string sibship(int sibs) {
  std::string pedigree = "fam id fa mo sex trait\n";
  for (int k = 1; k <= sibs; ++k)
    pedigree += "1 " + std::to_string(k + 2) + " 1 2 1 " + std::to_string(k) + "\n";
  return pedigree;
}

TEST(Report, PairCapacityStopLeavesTheHeaderLines) {
  // 266 sibs make 35245 pairs, 265 make 34980.
  e2e::RunResult stopped = run_on(sibship(266));
  EXPECT_EQ(stopped.out, kPrompts);
  EXPECT_EQ(stopped.err, "STOP Increase parameter NPAR and recompile !\n");
  EXPECT_EQ(stopped.status, 3);
  // The pair stop comes after the header is written and before anything else is.
  EXPECT_EQ(stopped.report, kHeader);

  e2e::RunResult within = run_on(sibship(265));
  EXPECT_EQ(within.status, 0);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// PEDSCREEN_EXAMPLES is the directory holding the example pedigree and its committed report.
TEST(Report, ExampleGivesItsCommittedReport) {
  const std::string dir = PEDSCREEN_EXAMPLES;
  e2e::RunResult r = e2e::run_pedscreen(
      {"family.ped\n-9\n\n", {{"family.ped", slurp(dir + "/family.ped")}}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.report, slurp(dir + "/family.out"));
}

// The analysis given a capacity of 100 records and 50 pairs stops where that
// capacity says.
TEST(Report, CapacityStopsFollowTheCapacity) {
  auto run_small = [](const std::string& pedigree) {
    e2e::RunSetup setup{"ped\n-9\n\n", {{"ped", pedigree}}};
    setup.binary = PEDSCREEN_SMALL_CAPACITY_BINARY;
    return e2e::run_pedscreen(setup);
  };
  // 100 founders fill the small capacity exactly, and one more stops the run.
  EXPECT_EQ(run_small(founders(100)).err, kFinished);
  EXPECT_EQ(run_small(founders(101)).err, "STOP Increase parameter ND and recompile !\n");

  // Eleven sibs make 55 pairs, ten make 45.
  EXPECT_EQ(run_small(sibship(10)).err, kFinished);
  EXPECT_EQ(run_small(sibship(11)).err, "STOP Increase parameter NPAR and recompile !\n");
}

// pedscreen-large screens what outgrows pedscreen, and says which it is.
TEST(Report, LargeBuildHoldsWhatOutgrowsTheStandardOne) {
  e2e::RunSetup setup{"ped\n-9\n\n",
                      {{"ped", founders(30001) + sibship(266).substr(23)}}};
  setup.binary = PEDSCREEN_LARGE_BINARY;
  e2e::RunResult r = e2e::run_pedscreen(setup);
  EXPECT_EQ(r.err, kFinished);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.report->find("\ntrait           30267"), std::string::npos);

  setup.arguments = {"--version"};
  // rfind at position 0 checks that the version line begins with "pedscreen-large ".
  EXPECT_EQ(e2e::run_pedscreen(setup).out.rfind("pedscreen-large ", 0), 0u);
}

// Each program sums the trait its own way: pedscreen in 4-byte reals, which
// lose the variance of values whose mean is large against their spread, and
// pedscreen-large at extended precision.
TEST(Report, EachProgramKeepsItsOwnTraitSums) {
  std::string pedigree = "fam id fa mo sex trait\n";
  // Traits 10000.25, 10001.25 and 10002.25 appear 30 times each. The mean is 10001.25 and the
  // exact sample variance is 60 / 89 = 0.6742.
  for (int k = 1; k <= 90; ++k)
    pedigree +=
        "1 " + std::to_string(k) + " 0 0 1 1000" + std::to_string(k % 3) + ".25\n";
  const struct {
    const char* binary;
    const char* var;
  } cases[] = {{PEDSCREEN_BINARY, "       -57.5281"},
               {PEDSCREEN_LARGE_BINARY, "         0.6742"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.binary);
    e2e::RunSetup setup{"ped\n-9\n\n", {{"ped", pedigree}}};
    setup.binary = c.binary;
    e2e::RunResult r = e2e::run_pedscreen(setup);
    EXPECT_EQ(r.status, 0);
    // SibCorr is NaN because founders form no pairs, so the match is anchored on Mean, Var and
    // that NaN.
    EXPECT_NE(r.report->find(std::string("10001.2500") + c.var + "            NaN\n"),
              std::string::npos)
        << *r.report;
  }
}

}  // namespace
