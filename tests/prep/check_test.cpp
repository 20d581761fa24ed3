// pedscreen-prep check: each common slip is found at its line, a clean file
// passes in one line, and the real pedigrees give the findings their README
// describes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prep/check_command.h"

namespace fs = std::filesystem;

namespace {

// Tests for run_check, which is driven through a CheckOptions built per case, with its report and
// diagnostics captured in string streams and judged by exit status and a phrase in the report.
// Each case's bytes go to a temporary file through write_fixture and are then handed to
// check_file, which sets the missing-value spelling. The expected statuses are 0 when nothing
// found changes the screen, 1 when an error is reported, and 2 when the input cannot be read.
// Table-driven tests loop over their cases under SCOPED_TRACE, so a failure names its case.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The missing spelling defaults to "-9" and is passed as a one-element list. Calling with "0" or
// "NA" changes which trait and parent values count as missing, as the dot and quoted-id tests
// show. The returned Outcome keeps the status together with both streams, so a failing expectation
// can print the whole report.
Outcome check_file(const fs::path& path, const std::string& missing = "-9") {
  CheckOptions options;
  options.source.input = path.string();
  options.source.missing = {missing};
  std::ostringstream out, err;
  const int status = run_check(options, out, err);
  return {status, out.str(), err.str()};
}

// The case name is part of the file name, so each case gets its own file; writing the same name
// again overwrites that file. Binary mode keeps a NUL, a lone 0xE9 byte or a missing final newline
// on disk exactly as given. Every fixture ends in .ped, CSV text included, so the form these cases
// are judged in comes from the content.
fs::path write_fixture(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(testing::TempDir()) / ("check_" + name + ".ped");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Counts newline characters, so a final line without one is not counted; the report's lines each
// end in a newline, and the one-line and two-line expectations rely on that.
std::size_t line_count(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// Six names, the last of which is the trait; prepending it to kFamily gives a file of 5 records
// with 3 sib pairs.
const std::string kHeader = "FAMID ID FATHER MOTHER SEX HEIGHT\n";
// A family of two parents and three children, all measured.
const std::string kFamily =
    "1 101 0 0 1 177.9\n"
    "1 102 0 0 2 169.0\n"
    "1 110 101 102 1 163.6\n"
    "1 111 101 102 1 166.2\n"
    "1 112 101 102 2 161.9\n";

// One row of the slip table: a fixture, where its finding must be reported, a phrase of the
// message, and the exit status expected.
struct Slip {
  const char* name;
  std::string file;
  int line;           // where the finding must be reported (0: the whole file)
  const char* words;  // part of its message
  // 1 when the slip is an error; 0 when it is reported but leaves the screen as it is.
  int status;
};

// A report line must both start with "path:line: " and contain the slip's words, so a right
// message at a wrong line fails the test.
TEST(CheckTest, EachSlipIsFoundAtItsLine) {
  const std::string h = kHeader;
  const std::vector<Slip> slips = {
      {"blank_trait", h + "1 101 0 0 1 177.9\n1 111 101 102 1\n1 112 101 102 2 161.9\n",
       3, "pedscreen reads this record on into line 4", 1},
      {"record_after_blank_trait_is_lost",
       h + "1 101 0 0 1 177.9\n1 111 101 102 1\n1 112 101 102 2 161.9\n", 4,
       "this record is lost", 1},
      {"five_names", "FAMID ID FATHER MOTHER SEX\n" + kFamily, 1,
       "the header names 5 columns", 1},
      {"no_header", kFamily, 1, "looks like a record, not a header", 1},
      // A record pedscreen loses without a trait leaves the screen as it is.
      {"no_header_first_without_trait", "1 100 0 0 1 -9\n" + kFamily, 1,
       "this record is lost: pedscreen takes it as the column names, which has no "
       "trait",
       0},
      {"five_names_lost_without_trait",
       "FAMID ID FATHER MOTHER SEX\n1 100 0 0 1 -9\n" + kFamily, 2,
       "which has no trait and leaves the screen as it is", 0},
      {"second_record_of_a_line_without_trait",
       h + "1 100 0 0 1 177.9 1 109 0 0 2 -9\n" + kFamily, 2,
       "pedscreen reads the first and loses this one, which has no trait", 0},
      {"second_record_of_a_line_measured",
       h + "1 100 0 0 1 -9 1 109 0 0 2 170.1\n" + kFamily, 2,
       "pedscreen reads the first and loses this one", 1},
      {"na_trait", h + "1 101 0 0 1 NA\n", 2, "Bad not-a-number", 1},
      {"dot_trait", h + "1 101 0 0 1 .\n", 2, "reads the trait as 0", 1},
      {"dash_trait", h + "1 101 0 0 1 -\n", 2, "reads the trait as", 1},
      {"nan_trait", h + "1 101 0 0 1 NaN\n", 2, "NaN, which turns Mean", 1},
      {"empty_csv_trait",
       "FAMID,ID,FATHER,MOTHER,SEX,HEIGHT\n1,101,0,0,1,\n1,102,0,0,2,169\n", 2,
       "trait \"\" is a missing-value spelling", 1},
      {"decimal_comma", h + "1 101 0 0 1 177,9\n", 2, "reads the trait as 177", 1},
      {"text_id", h + "F012 101 0 0 1 177.9\n", 2, "family \"F012\" is not an integer",
       1},
      {"slash_in_trait", h + "1 101 0 0 1 1/2\n", 2,
       "pedscreen reads it as 1 101 0 0 1 1", 1},
      {"quoted_id", h + "1 \"101\" 0 0 1 177.9\n", 2, "individual \"101\" is in quotes",
       1},
      {"id_out_of_range", h + "1 3000000000 0 0 1 177.9\n", 2, "out of range", 1},
      {"na_parent", h + "1 101 NA 0 1 177.9\n", 2, "father \"NA\" is a missing-value", 1},
      {"sex_word", h + "1 101 0 0 M 177.9\n", 2, "sex \"M\" is a word", 1},
      {"cut_by_end", h + "1 101 0 0 1 177.9\n1 102 0 0 2", 3, "drops this record", 1},
      {"sex_zero_child", h + "1 101 0 0 1 1\n1 102 0 0 2 2\n1 110 101 102 0 3\n", 4,
       "sex 0; pedscreen stops on any code but 1 or 2. This person is nobody's parent",
       1},
      {"sex_zero_father", h + "1 101 0 0 0 1\n1 102 0 0 2 2\n1 110 101 102 1 3\n", 2,
       "is the father of 1 in the family, so 1 is meant", 1},
      {"female_father", h + "1 101 0 0 2 1\n1 102 0 0 2 2\n1 110 101 102 1 3\n", 4,
       "father 101 is female on line 2", 1},
      {"listed_twice", h + kFamily + "1 111 101 102 1 170.0\n", 7,
       "listed twice (also on line 5)", 1},
      {"split_family",
       h + "1 101 0 0 1 1\n1 102 0 0 2 2\n1 110 101 102 1 3\n2 201 0 0 1 4\n"
           "1 111 101 102 1 5\n1 112 101 102 2 6\n",
       6, "loses 2 of its 3 pairs", 1},
      // A later block's pairs come earlier in the joined family convert writes.
      {"split_family_pairs_in_later_block",
       h + "1 101 0 0 1 -9\n1 102 0 0 2 -9\n2 201 0 0 1 4\n1 110 101 102 1 3\n"
           "1 111 101 102 1 5\n",
       5, "no pair is lost, but pedscreen's 4-byte sums follow the file's order", 1},
      {"split_family_unmeasured_record",
       h + "1 101 0 0 1 -9\n1 110 101 102 1 3\n1 111 101 102 1 5\n2 201 0 0 1 4\n"
           "1 102 0 0 2 -9\n",
       6, "no pair is lost here", 0},
      {"absent_parent", h + "1 101 0 0 1 1\n1 110 101 107 1 3\n", 3,
       "mother 107 is not in the family", 0},
      {"family_wider_than_the_outlier_list", h + "123456 101 0 0 1 177.9\n", 2,
       "a family number outside -9999..99999 or an individual outside -99999..999999", 0},
      {"seven_fields", h + "1 101 0 0 1 177.9 note\n", 2,
       "7 fields; pedscreen reads the first six", 0},
      {"nul_byte", h + std::string("1 101 0 0 1 17\0 7.9\n", 20), 2,
       "column 15: a NUL byte", 1},
      {"invalid_utf8", "FAMID ID FATHER MOTHER SEX H\xE9IGHT\n1 101 0 0 1 1\n", 1,
       "column 29: a byte that is not valid UTF-8", 0},
      {"empty", "", 0, "the file is empty", 1},
      {"unclosed_quote_in_header",
       "FAMID ID FATHER MOTHER SEX 'HEIGHT\n" + kFamily + "'\n", 1,
       "a quote in the header is not closed", 1},
  };
  // Each slip is written, checked with the default missing code "-9", and searched for in the
  // report.
  for (const Slip& slip : slips) {
    SCOPED_TRACE(slip.name);
    const fs::path path = write_fixture(slip.name, slip.file);
    const Outcome outcome = check_file(path);
    std::ostringstream where;
    where << path.string();
    if (slip.line > 0) where << ':' << slip.line;
    where << ": ";
    const std::string prefix = where.str();
    bool found = false;
    // rfind(prefix, 0) == 0 is a starts-with test. Once found is true, the || stops testing the
    // remaining lines.
    std::istringstream lines(outcome.out);
    for (std::string line; std::getline(lines, line);)
      found = found ||
              (line.rfind(prefix, 0) == 0 && line.find(slip.words) != std::string::npos);
    // Printing the full report on failure shows where the finding actually went.
    EXPECT_TRUE(found) << outcome.out;
    EXPECT_EQ(outcome.status, slip.status) << outcome.out;
  }
}

// The same CSV fails or passes depending only on whether -9 is named as missing.
TEST(CheckTest, MinusNineKeptAsAValueByACsvIsAnErrorUnlessItMeansMissing) {
  const fs::path path =
      write_fixture("csv_minus_nine",
                    "FAMID,ID,FATHER,MOTHER,SEX,HEIGHT\n1,101,0,0,1,-9\n"
                    "1,102,0,0,2,169\n1,110,101,102,1,163.6\n");
  // The missing list is left at its default here, unlike in check_file, so the -9 is read as a
  // measure and reported.
  CheckOptions options;
  options.source.input = path.string();
  std::ostringstream out, err;
  EXPECT_EQ(run_check(options, out, err), 1) << out.str();
  EXPECT_NE(out.str().find("1 trait value is -9, which this CSV keeps as measures"),
            std::string::npos)
      << out.str();
  // With "-9" named as missing, the same file gives status 0.
  const Outcome missing = check_file(path, "-9");
  EXPECT_EQ(missing.status, 0) << missing.out;
}

// PEDSCREEN_EXAMPLES comes from the build. A clean file must give exactly one report line and
// nothing on the error stream.
TEST(CheckTest, TheExampleIsReadAsMeantAndSaysSoInOneLine) {
  const fs::path example = fs::path(PEDSCREEN_EXAMPLES) / "family.ped";
  const Outcome outcome = check_file(example);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(line_count(outcome.out), 1u) << outcome.out;
  EXPECT_NE(outcome.out.find("reads all 65 records as meant (12 families, 50 sib pairs"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

// ", " between values and a trailing comma after the trait still read as six fields, with status
// 0.
TEST(CheckTest, CommasAfterValuesBetweenBlanksAreSeparators) {
  const fs::path path =
      write_fixture("commas_and_blanks", kHeader + "1, 101, 0, 0, 1, 177.9,\n");
  const Outcome outcome = check_file(path);
  EXPECT_EQ(outcome.status, 0) << outcome.out;
}

// Where pedscreen's reader takes a comma as the separator it is, the line
// means what pedscreen reads: a warning at most, and the person is there
// for the family's checks and pairs.
TEST(CheckTest, CommasThatPedscreenReadsAsSeparatorsAreAtMostAWarning) {
  // words is a C string, so an empty one can be tested with *c.words.
  struct Case {
    const char* name;
    std::string file;
    const char* words;  // the warning, or "" for none
  };
  const std::string tsv_header = "FAMID\tID\tFATHER\tMOTHER\tSEX\tHEIGHT\n";
  // substr after the first newline drops kFamily's line for 101, which the comma line replaces;
  // the file keeps 5 records and no one is listed twice. In the TSV case only the family field
  // carries a comma, "1,", and no warning is expected.
  const Case cases[] = {
      {"ped_line_of_commas",
       kHeader + "1,101,0,0,1,177.9\n" + kFamily.substr(kFamily.find('\n') + 1),
       ":2: warning: family 1, person 101: the fields are separated by commas"},
      {"tsv_family_with_comma",
       tsv_header + "1,\t101\t0\t0\t1\t177.9\n1\t102\t0\t0\t2\t169\n"
                    "1\t110\t101\t102\t1\t163.6\n1\t111\t101\t102\t1\t166.2\n"
                    "1\t112\t101\t102\t2\t161.9\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = check_file(write_fixture(c.name, c.file));
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_NE(outcome.out.find("reads all 5 records as meant (1 family, 3 sib pairs"),
              std::string::npos)
        << outcome.out;
    // An empty phrase means no particular warning is required; the summary and the absence of
    // "error" are still checked.
    if (*c.words) {
      EXPECT_NE(outcome.out.find(c.words), std::string::npos) << outcome.out;
    }
    EXPECT_EQ(outcome.out.find("error"), std::string::npos) << outcome.out;
  }
}

// The same "." line gives status 1 with the code -9 and status 0 with the code 0.
TEST(CheckTest, TheMissingCodeDecidesWhatCountsAsMissing) {
  // "." reads as 0: wrong for a missing code of -9, what is meant for 0.
  const fs::path path =
      write_fixture("dot_with_zero_code", kHeader + kFamily + "1 113 101 102 1 .\n");
  EXPECT_EQ(check_file(path, "-9").status, 1);
  EXPECT_EQ(check_file(path, "0").status, 0);
}

// The same file as the sex_zero_child slip, which gives status 1; with unknown_sex_ok the child of
// sex 0, who is nobody's parent, passes.
TEST(CheckTest, UnknownSexOfNonParentsPassesWhenAsked) {
  const fs::path path = write_fixture(
      "sex_zero_child_ok", kHeader + "1 101 0 0 1 1\n1 102 0 0 2 2\n1 110 101 102 0 3\n");
  CheckOptions options;
  options.source.input = path.string();
  options.source.unknown_sex_ok = true;
  std::ostringstream out, err;
  EXPECT_EQ(run_check(options, out, err), 0) << out.str();
}

// Files in the forms convert reads are judged as convert reads them.
TEST(CheckTest, EveryFormIsJudgedAsConvertReadsIt) {
  struct Case {
    const char* name;
    std::string text;
    int status;
    const char* words;
  };
  // csv_order puts id before famid, so the family is taken from the id column (7). r_csv combines
  // quoted ids with NA parents and the sex "M". 1.5d2 with a d exponent passes. 999 passes with
  // status 0 but is named as a common missing code.
  const std::vector<Case> cases = {
      {"plain_csv", "famid,id,dadid,momid,sex,h\n1,1,0,0,1,5\n1,2,0,0,2,6\n", 0,
       "reads all 2 records as meant"},
      {"r_csv",
       "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"h\"\n\"1\",\"1\",NA,NA,\"M\",5\n",
       1, "family \"1\" is in quotes"},
      {"csv_order", "id,famid,dadid,momid,sex,h\n7,1,0,0,1,5\n", 1,
       "reads the family as 7"},
      {"exponent_d", kHeader + "1 101 0 0 1 1.5d2\n", 0, "reads all 1 record as meant"},
      {"comma_in_name", "fam id fa mo sex height,cm\n1 101 0 0 1 5\n", 0, "as meant"},
      {"seventh_name", "fam id fa mo sex h cm\n1 101 0 0 1 5\n", 0, "as meant"},
      {"two_records", kHeader + "1 101 0 0 1 5 1 102 0 0 2 6\n", 1,
       "2 records on one line (12 fields): pedscreen reads the first and loses this one"},
      {"two_records_no_trait", kHeader + "1 101 0 0 1 5 1 102 0 0 2 -9\n", 0,
       "pedscreen reads 1 of 2 records as meant and loses 1, which has no trait and "
       "leaves the screen as it is"},
      {"over_two_lines", kHeader + "1 101 0 0 1\n5\n", 0,
       "the record goes on into line 3, and pedscreen reads it on there as meant"},
      {"infinite", kHeader + "1 101 0 0 1 1e400\n", 1, "is not a finite 4-byte real"},
      {"semicolon_header",
       "Family ID;Individual ID;Father;Mother;Sex;H\n1;1;0;0;1;5\n1;2;0;0;2;6\n"
       "1;3;1;2;1;7\n1;4;1;2;2;8\n",
       1, "pedscreen finds fewer than six names on this line"},
      {"common_code", kHeader + "1 101 0 0 1 999\n1 102 0 0 2 6\n", 0,
       "codes often used for a missing value remain in the trait: 999 (1 value)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = check_file(write_fixture(c.name, c.text));
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find(c.words), std::string::npos) << outcome.out;
  }
}

// A .fam with a phenotype file is judged as convert joins the two: the
// .fam's want of a header is no finding, and the join is one only when it
// leaves somebody out.
TEST(CheckTest, AFamWithPhenotypesIsJudgedAsJoined) {
  // The .fam has no header, and every trait is -9, so the traits come only from the phenotype file
  // joined by FID and IID.
  const std::string fam = "1 101 0 0 1 -9\n1 102 0 0 2 -9\n1 110 101 102 1 -9\n";
  struct Case {
    const char* name;
    std::string pheno;
    int status;
    const char* words;
  };
  // In fid_is_iid each FID equals its IID (110 110, and so on), so no phenotype line matches a
  // .fam person; that is status 1. A .fam person with no phenotype line is named but gives status
  // 0.
  const std::vector<Case> cases = {
      {"all_matched", "FID IID h\n1 101 5\n1 102 6\n1 110 7\n", 0,
       "all 3 records read as meant, 3 with a line in"},
      {"one_left_out", "FID IID h\n1 101 5\n1 102 6\n", 0,
       "2 people of the .fam matched the phenotype file, 1 is only in the .fam (1 110)"},
      {"fid_is_iid", "FID IID h\n110 110 7\n101 101 5\n102 102 6\n", 1,
       "only in the phenotype file (110 110, 101 101, 102 102); FID and IID must both "
       "match"},
  };
  // One .fam fixture is shared by all three cases; only the phenotype file changes.
  const fs::path fam_path = write_fixture("joined_fam", fam);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckOptions options;
    options.source.input = fam_path.string();
    options.source.pheno = write_fixture(c.name, c.pheno).string();
    std::ostringstream out, err;
    EXPECT_EQ(run_check(options, out, err), c.status) << out.str() << err.str();
    EXPECT_NE(out.str().find(c.words), std::string::npos) << out.str();
    // No case may report column names, since a .fam is expected to have no header.
    EXPECT_EQ(out.str().find("column names"), std::string::npos) << out.str();
  }
  // Where pedscreen would stop on the joined file is named once, by its line.
  CheckOptions options;
  options.source.input =
      write_fixture("unknown_sex_fam",
                    "1 101 0 0 1 -9\n1 102 0 0 2 -9\n1 110 101 102 0 -9\n")
          .string();
  options.source.pheno =
      write_fixture("unknown_sex_pheno", "FID IID h\n1 110 7\n").string();
  std::ostringstream out, err;
  EXPECT_EQ(run_check(options, out, err), 1) << out.str() << err.str();
  EXPECT_NE(out.str().find("pedscreen would stop on the joined file, first for line 3\n"),
            std::string::npos)
      << out.str();
}

TEST(CheckTest, CapacityCountsRecordsAndPairsAndNamesTheLargeBuild) {
  // 301 families of a couple and 100 children: 4950 pairs each, past both
  // capacities. The trait's mean is large against its spread, but the run
  // to make is pedscreen-large's, whose sums lose nothing: no warning on it.
  std::string file = kHeader;
  // 301 families × (2 parents + 100 children) gives 30,702 records. Each family has C(100,2) =
  // 4,950 pairs, and 301 × 4,950 gives 1,489,950 pairs. Traits sit near 1,000,000 and vary by
  // about 100.
  for (int fam = 1; fam <= 301; ++fam) {
    file += std::to_string(fam) + " 1 0 0 1 1000001\n" + std::to_string(fam) +
            " 2 0 0 2 1000002\n";
    for (int child = 3; child < 103; ++child)
      file += std::to_string(fam) + " " + std::to_string(child) + " 1 2 1 " +
              std::to_string(1000000 + child) + "\n";
  }
  const Outcome outcome = check_file(write_fixture("capacity", file));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.out.find("30,702 records: pedscreen holds at most 30,000"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("1,489,950 sib pairs"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("pedscreen-large"), std::string::npos) << outcome.out;
  // The large-mean warning must not appear once pedscreen-large is named.
  EXPECT_EQ(outcome.out.find("large against its spread"), std::string::npos)
      << outcome.out;
}

TEST(CheckTest, ManyLinesWithOneSlipGiveAShortReport) {
  std::string file = kHeader;
  for (int id = 1; id <= 1000; ++id) file += "1 " + std::to_string(id) + " 0 0 0 1\n";
  const Outcome outcome = check_file(write_fixture("many_sex_zero", file));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(line_count(outcome.out), 2u) << outcome.out;
  EXPECT_NE(
      outcome.out.find(":2: error: 1,000 sex codes other than 1 or 2, on lines 2 to "
                       "1001; --limit 0 lists them all; the first: family 1, "
                       "person 1: sex 0; "),
      std::string::npos)
      << outcome.out;
}

// An R data frame whose every record has quoted text ids, and three trait
// values that are not numbers: those come first, named with their lines,
// and the slips of every record are one line with their count.
TEST(CheckTest, TraitValuesTakenAsMissingComeBeforeTheKindsOfSlips) {
  std::string file = "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"height\"\n";
  for (int line = 2; line <= 31; ++line)
    file += "\"F" + std::to_string(line / 5) + "\",\"P" + std::to_string(line) +
            "\",NA,NA,\"M\"," +
            (line == 5    ? "1O2.5"
             : line == 17 ? "<150"
             : line == 29 ? "173.5cm"
                          : "170") +
            "\n";
  const fs::path path = write_fixture("quoted_ids", file);
  // "NA" is named as missing, so the unquoted NA parents are not findings; every record is still
  // wrong because of its quoted ids and its sex "M".
  const Outcome outcome = check_file(path, "NA");
  EXPECT_EQ(outcome.status, 1);
  const std::string name = path.string();
  // rfind(..., 0) == 0 requires the report to begin with these two lines, in this order: the
  // non-numbers first, then the grouped slips.
  EXPECT_EQ(
      outcome.out.rfind(
          name +
              ": error: 3 trait values are not numbers and are taken as missing: line 5 "
              "\"1O2.5\", line 17 \"<150\", line 29 \"173.5cm\"; mend them, or convert "
              "and run screen without them\n" +
              name +
              ":2: error: 30 values pedscreen cannot read as meant, on lines 2 to 31; "
              "--limit 0 lists them all; the first: family F0, person P2: family \"F0\" "
              "is in quotes;",
          0),
      0u)
      << outcome.out;
  EXPECT_EQ(line_count(outcome.out), 3u) << outcome.out;
  // Listed one by one, each record says its own slips.
  CheckOptions options;
  options.source.input = name;
  options.source.missing = {"NA"};
  // With limit 0, each record is listed with its own slips instead of being folded into a count.
  options.limit = 0;
  std::ostringstream out, err;
  // Only the report text is checked here; the status was already checked above.
  run_check(options, out, err);
  EXPECT_NE(out.str().find(":17: error: family F3, person P17: trait \"<150\" is not a "
                           "number; family \"F3\" is in quotes;"),
            std::string::npos)
      << out.str();
}

// An absent file and a directory both give status 2. The absent file says "cannot open" on the
// error stream, and the directory writes no report.
TEST(CheckTest, FilesThatCannotBeReadGiveStatus2) {
  const Outcome missing = check_file(fs::path(testing::TempDir()) / "no_such_file.ped");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
  const Outcome directory = check_file(fs::path(testing::TempDir()));
  EXPECT_EQ(directory.status, 2);
  EXPECT_EQ(directory.out, "");
}

TEST(CheckTest, AHugeLineIsMeasuredNotKept) {
  // A million fields after the record: counted, and the record still read.
  std::string line = "1 101 0 0 1 177.9";
  // Reserving up front avoids repeated regrowth while appending two million bytes.
  line.reserve(2'000'100);
  for (int k = 0; k < 1'000'000; ++k) line += " 7";
  const Outcome outcome =
      check_file(write_fixture("million_columns", kHeader + line + "\n"));
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_NE(
      outcome.out.find(":2: warning: column 1048577: the line is 2,000,017 bytes long"),
      std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("1000006 fields"), std::string::npos) << outcome.out;
}

// The real pedigrees, with what their README says they hold.
TEST(CheckTest, RealPedigrees) {
  // PEDSCREEN_SHARED_DATA comes from the build; without the directory the test is skipped, not
  // failed.
  const fs::path dir = fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
  if (!fs::is_directory(dir))
    GTEST_SKIP() << "no real pedigrees: ../shared/testdata/pedigrees is absent";
  struct Case {
    const char* file;
    int status;
    const char* words;
  };
  // minnbreast_errors.ped appears twice so that two different findings are checked in the same
  // file.
  const std::vector<Case> cases = {
      {"minnbreast_endage.ped", 0,
       "reads all 26,320 records as meant (426 families, 13,074 sib pairs"},
      {"bluetit_tarsus.ped", 0, "reads all 993 records as meant"},
      {"kinship2_sampleped.ped", 0, "reads all 55 records as meant"},
      {"minnbreast_errors.ped", 1, "is male on line"},
      {"minnbreast_errors.ped", 1, "listed twice"},
      {"minnbreast_endage_sex0.ped", 1, "sex 0; pedscreen stops"},
      {"minnbreast_endage_raworder.ped", 0, "separate blocks"},
      {"minnbreast_yob_raworder.ped", 1, "and loses"},
      {"minnbreast_yob.ped", 0, "will report Var 490.6309 where the values give 482.85"},
  };
  // Each file is checked with the default missing code "-9".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Outcome outcome = check_file(dir / c.file);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.out.find(c.words), std::string::npos) << outcome.out;
  }
}

}  // namespace
