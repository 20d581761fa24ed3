/*
 * Tests the pedscreen report reader. Fixtures are turned into report text by report_text and read
 * back through plot_test::parse, and the resulting Report fields are compared with what the
 * fixture wrote. The cases cover a full report and one with no pairs. They cover fields that did
 * not fit or hold no number, and the fixed-width real forms that read_real_field accepts or
 * refuses. They cover texts the reader must refuse with a message naming the line, CRLF line ends
 * and trailing blank lines. Finally they cover the example output, runs stopped on structure
 * errors, and the reports pedscreen writes for real pedigrees when those can be found.
 */
#include "outlier_report/report_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "plot/extreme_reports.h"
#include "plot/report_fixture.h"

namespace outlier_report {
namespace {

using plot_test::Fixture;
using plot_test::report_text;

// The fixture already holds four pairs. The added fifth has a negative family and exponent-form
// traits, so the last row tests sign and exponent reading.
TEST(ReportReader, ReadsEveryPartOfAFullReport) {
  Fixture fixture = plot_test::fixture_with_outliers();
  fixture.file_name = "data/family.ped";
  fixture.pairs.push_back(
      {"-12", "1", "2", "4", "6", "-0.1234E+04", " 0.0000E+00", "0.1523E+07"});
  const auto result = plot_test::parse(report_text(fixture));
  ASSERT_TRUE(result.ok) << result.error;
  const Report& report = result.report;

  EXPECT_EQ(report.input_file, "data/family.ped");
  EXPECT_EQ(report.missing_value, "-9.");
  ASSERT_EQ(report.outliers.size(), 2u);
  EXPECT_EQ(report.outliers[1].fam, "12");
  EXPECT_EQ(report.outliers[1].id, "4");

  EXPECT_EQ(report.statistics.trait_name, "BMI");
  EXPECT_EQ(report.statistics.n, 48);
  EXPECT_DOUBLE_EQ(report.statistics.min, 18.2);
  EXPECT_DOUBLE_EQ(report.statistics.max, 35.5);
  EXPECT_DOUBLE_EQ(report.statistics.mean, 24.1234);
  EXPECT_DOUBLE_EQ(report.statistics.var, 12.3456);
  EXPECT_DOUBLE_EQ(report.statistics.sib_corr, 0.4321);
  EXPECT_DOUBLE_EQ(report.expected_d2, 14.03);
  EXPECT_DOUBLE_EQ(report.sd_d2, 19.84);
  EXPECT_DOUBLE_EQ(report.threshold, 93.39);

  ASSERT_EQ(report.pairs.size(), 5u);
  const PairRow& last = report.pairs.back();
  EXPECT_EQ(last.fam, "-12");
  EXPECT_EQ(last.id_2, "6");
  // Each exponent form reads as mantissa times a power of ten: -0.1234E+04 gives -1234 and
  // 0.1523E+07 gives 1523000.
  EXPECT_DOUBLE_EQ(last.tr_1, -1234.0);
  EXPECT_DOUBLE_EQ(last.tr_2, 0.0);
  EXPECT_DOUBLE_EQ(last.d2, 1523000.0);
}

// A report with no pairs stops right after the pair table heading, whose last column is D2. In
// this fixture threshold and sib_corr then read back as NaN.
TEST(ReportReader, ReportWithoutPairsEndsAtTheTableHeading) {
  const std::string text = report_text(plot_test::fixture_without_pairs());
  ASSERT_TRUE(text.ends_with("D2   \n"));
  const auto result = plot_test::parse(text);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.report.outliers.empty());
  EXPECT_TRUE(result.report.pairs.empty());
  EXPECT_TRUE(std::isnan(result.report.threshold));
  EXPECT_TRUE(std::isnan(result.report.statistics.sib_corr));
}

// Stars are written where a value did not fit. In numeric fields they read as NaN, while id fields
// keep them verbatim.
TEST(ReportReader, FieldsThatDidNotFitOrHoldNoNumber) {
  Fixture fixture;
  fixture.missing = "no";
  fixture.trait_name = "a_very_long_t";  // all 13 columns used
  // In the order min, max, mean, var, sib_corr, as the checks below show: stars in max give NaN,
  // and +Inf and -Inf come back as infinities.
  fixture.statistics = {"9999.0000", "*************", "NaN", "+Inf", "-Inf"};
  fixture.outliers = {{"*****", "12345678"}};
  fixture.pairs = {{"********", "1", "2", "3", "4", "NaN", "+Inf", "+Inf"}};
  const auto result = plot_test::parse(report_text(fixture));
  ASSERT_TRUE(result.ok) << result.error;
  const Report& report = result.report;
  EXPECT_EQ(report.missing_value, "no");
  EXPECT_EQ(report.statistics.trait_name, "a_very_long_t");
  EXPECT_TRUE(std::isnan(report.statistics.max));
  EXPECT_EQ(report.statistics.var, std::numeric_limits<double>::infinity());
  EXPECT_EQ(report.statistics.sib_corr, -std::numeric_limits<double>::infinity());
  EXPECT_EQ(report.outliers[0].fam, "*****");
  EXPECT_EQ(report.pairs[0].fam, "********");
  EXPECT_TRUE(std::isnan(report.pairs[0].tr_1));
}

// Accepted forms include fixed and exponent notation with leading blanks, a leading minus, a bare
// leading decimal point, and the padded +Inf and -Inf spellings.
TEST(ReportReader, RealFieldForms) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* field;
    double value;
  } readable[] = {
      {" 0.1500E+01", 1.5},  {"-0.1234E+04", -1234},
      {"-0.0000E+00", 0},    {" 0.1401E-44", 0.1401e-44},
      {"      0.5000", 0.5}, {"-9999999.0000", -9999999},
      {"-.5000", -0.5},      {"   +Inf", inf},
      {"   -Inf", -inf},
  };
  for (const auto& c : readable) {
    const auto value = read_real_field(c.field);
    ASSERT_TRUE(value) << c.field;
    EXPECT_EQ(*value, c.value) << c.field;
  }
  // NaN and a field of stars both read successfully, as a value that is NaN, rather than as a
  // failure.
  for (const char* field : {"        NaN", "*************"}) {
    const auto value = read_real_field(field);
    ASSERT_TRUE(value) << field;
    EXPECT_TRUE(std::isnan(*value)) << field;
  }
  // pedscreen never writes these; they mark a damaged or foreign file.
  for (const char* field : {"", "     ", "nan", "inf", "Infinity", "1.5x", "0x1p3",
                            "1.0E+01 2", "--1", "+1.5"}) {
    // Refused: empty or blank fields, lower-case or spelled-out infinities, trailing junk, hex
    // floats, two numbers in one field, a doubled sign, and a plus sign on anything but Inf.
    EXPECT_FALSE(read_real_field(field)) << '"' << field << '"';
  }
}

TEST(ReportReader, RefusesReportsWithoutAPairTable) {
  const std::string header = plot_test::header_lines({});
  std::string full = report_text(plot_test::fixture_with_outliers());
  std::string bad_row = full;
  bad_row.replace(bad_row.rfind("0.1210E+03"), 10, "0.12x0E+03");
  // Each case gives an input and a substring that the error must contain. The short pair row drops
  // the last character before the final newline. Text after the table begins two lines past the
  // last row because of the blank line.
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty file", "", "is empty"},
      {"failure notice",
       " ERROR: cannot open or read pedigree file\n Press \"Ctrl O\" to see system information  \n",
       "failure notice"},
      {"capacity stop", header, "only the header lines"},
      {"structure errors",
       header + "Sex error: Person   1234 has incorrect sex code  3\n"
                "Person     12 was duplicated in lines:     3 and     9\n",
       "pedigree structure errors"},
      {"duplicate only",
       header + "Person     12 was duplicated in lines:     3 and     9\n",
       "pedigree structure errors"},
      {"not a report", "fam id fa mo sex BMI\n1 1 0 0 1 20.5\n",
       "line 1: not a pedscreen report"},
      {"cut in the statistics", full.substr(0, full.find(" EXPECTED")),
       "ends before the pair table"},
      {"unreadable pair value", bad_row, "line 23: unreadable number \"0.12x0E+03\""},
      {"short pair row", full.substr(0, full.size() - 2) + "\n",
       "line 23: expected a pair table row"},
      {"text after the table", full + "\nPAUSE\n",
       "line 25: unexpected text after the pair table"},
  };
  for (const auto& c : cases) {
    const auto result = plot_test::parse(c.text);
    EXPECT_FALSE(result.ok) << c.what;
    // Only a substring of the error is matched, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(result.error.find(c.message), std::string::npos)
        << c.what << ": " << result.error;
  }
}

TEST(ReportReader, ToleratesCarriageReturnsAndTrailingBlankLines) {
  std::string text = report_text(plot_test::fixture_with_outliers());
  std::string crlf;
  // Turns every newline into CR LF. The second variant instead appends two blank lines, and both
  // must still give the fixture's four pairs.
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& variant : {crlf, text + "\n\n"}) {
    const auto result = plot_test::parse(variant);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.report.pairs.size(), 4u);
  }
}

// Reads family.out from the directory the build passes as PEDSCREEN_EXAMPLES. A run that ended
// normally reads as ReportKind::complete.
TEST(ReportReader, ReadsTheExampleReportThatPedscreenWrote) {
  Report report;
  std::string error;
  ASSERT_TRUE(
      read_report_file(std::string(PEDSCREEN_EXAMPLES) + "/family.out", report, error))
      << error;
  EXPECT_EQ(report.kind, ReportKind::complete);
  EXPECT_EQ(report.input_file, "family.ped");
  EXPECT_EQ(report.missing_value, "-9.");
  ASSERT_EQ(report.outliers.size(), 3u);
  EXPECT_EQ(report.outliers[2].fam, "9");
  EXPECT_EQ(report.outliers[2].id, "913");
  EXPECT_EQ(report.statistics.trait_name, "HEIGHT");
  EXPECT_EQ(report.statistics.n, 62);
  EXPECT_DOUBLE_EQ(report.statistics.sib_corr, 0.2953);
  EXPECT_DOUBLE_EQ(report.threshold, 794.4);
  ASSERT_EQ(report.d2_lines.size(), 3u);
  // d2_lines keeps each parameter line as written, with its inner padding, but without its
  // newline.
  EXPECT_EQ(report.d2_lines[0], "E(D2)        = 0.1193E+03");
  ASSERT_EQ(report.pairs.size(), 50u);
  EXPECT_EQ(report.pairs[20].id_2, "611");
  EXPECT_DOUBLE_EQ(report.pairs[20].d2, 1376);
}

// When only structure error lines follow the header, read_report returns false but still fills
// kind, input_file and structure_errors, so the reason the run stopped can be shown.
TEST(ReportReader, KeepsTheStructureErrorsOfAStoppedRun) {
  const std::string errors =
      "Sex error: Person   1234 has incorrect sex code  3\n"
      "Sex error: Person     7 is male  , but mother in line    15\n"
      "Person     12 was duplicated in lines:     3 and     9\n";
  Report report;
  std::string error;
  EXPECT_FALSE(read_report(plot_test::header_lines({}) + errors, report, error));
  EXPECT_EQ(report.kind, ReportKind::structure_errors);
  EXPECT_EQ(report.input_file, "family.ped");
  ASSERT_EQ(report.structure_errors.size(), 3u);
  EXPECT_EQ(report.structure_errors[1],
            "Sex error: Person     7 is male  , but mother in line    15");
  EXPECT_NE(error.find("structure errors"), std::string::npos);

  // Anything else after the error lines makes the report unusable.
  EXPECT_FALSE(
      read_report(plot_test::header_lines({}) + errors + "INPUT FILE\n", report, error));
  EXPECT_EQ(report.kind, ReportKind::unusable);
  EXPECT_NE(error.find("line 7:"), std::string::npos) << error;

  // A directory given as the file also fails, and kind ends as unusable.
  EXPECT_FALSE(read_report_file(std::string(PEDSCREEN_EXAMPLES), report, error));
  EXPECT_EQ(report.kind, ReportKind::unusable);
  EXPECT_FALSE(error.empty());
}

// Every report pedscreen writes for the real pedigrees reads back whole:
// as many pairs as the table has lines, or the error lines of a stopped run.
TEST(ReportReader, ReadsWhatPedscreenWritesForRealPedigrees) {
  std::string reason;
  const auto pedigrees = plot_test::real_pedigrees(reason);
  // Skips, with the reason real_pedigrees gives, when no real pedigrees can be found.
  if (pedigrees.empty()) GTEST_SKIP() << reason;
  const auto work =
      std::filesystem::path(::testing::TempDir()) / "pedscreen_real_reports";
  for (const auto& pedigree : pedigrees) {
    const std::string text = plot_test::report_of(pedigree, work);
    ASSERT_FALSE(text.empty()) << pedigree.filename();
    Report report;
    std::string error;
    if (read_report(text, report, error)) {
      // The pair table heading starts with this padded text. Every newline from there on ends one
      // line, and the first ends the heading itself, hence the minus one.
      const auto table = text.find("     fam    fa");
      ASSERT_NE(table, std::string::npos);
      const auto rows =
          static_cast<std::size_t>(std::count(text.begin() + table, text.end(), '\n')) -
          1;
      EXPECT_EQ(report.pairs.size(), rows) << pedigree.filename();
      EXPECT_FALSE(report.statistics.trait_name.empty()) << pedigree.filename();
    } else {
      // A refused report must be a stopped run with its structure errors, never any other failure.
      EXPECT_EQ(report.kind, ReportKind::structure_errors)
          << pedigree.filename() << ": " << error;
      EXPECT_FALSE(report.structure_errors.empty()) << pedigree.filename();
    }
  }
  // The per-pedigree reports are written under the temporary directory and removed here.
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace outlier_report
