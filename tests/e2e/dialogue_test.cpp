// The console dialogue and the ways a run ends before the report is written.
#include <gtest/gtest.h>

#include "e2e/console_texts.h"
#include "e2e/run_binary.h"

namespace {

using namespace e2e;

// A pedigree file holding only its header line and no records, so a run can read it and write the
// report header without finding any person to check.
const std::string kHeaderOnly = "fam id fa mo sex trait\n";

// One whole run of the program: the console input, the files placed in its directory beforehand,
// and what the console, the exit status and outlier.out must show afterwards.
struct Case {
  const char* name;
  std::string input;
  std::map<std::string, std::string> files;
  std::string out;
  // Passed to matches_stderr as the pattern, not compared for equality, so the line number after
  // "At line" can be written as *.
  std::string err;
  int status;
  // When this equals kNotice, the test also requires the whole report to be exactly the notice,
  // not merely to begin with it.
  std::string report_starts_with;  // the report's start (the notice, or the header lines)
};

// The caller pads name20 to twenty characters itself, e.g. "ped" plus 17 blanks, and passes the
// full second line as missing; for "ped" and "MISSING VALUE: -9." this gives " INPUT FILE: ped"
// plus the blanks, a newline, " MISSING VALUE: -9.", a newline and an empty line.
std::string header_lines(const std::string& name20, const std::string& missing) {
  return " INPUT FILE: " + name20 + "\n " + missing + "\n\n";
}

// A failing case is named, not dumped as bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each instance runs one Case from kCases.
class Dialogue : public testing::TestWithParam<Case> {};

TEST_P(Dialogue, ConsoleStatusAndReport) {
  const Case& c = GetParam();
  // Only the input and the files are given, so every case runs without command-line arguments.
  e2e::RunResult r = e2e::run_pedscreen({c.input, c.files});
  EXPECT_EQ(r.out, c.out);
  EXPECT_TRUE(e2e::matches_stderr(c.err, r.err)) << "stderr was:\n" << r.err;
  EXPECT_EQ(r.status, c.status);
  // An assertion rather than an expectation, because the report is dereferenced on the next lines;
  // every case here leaves an outlier.out behind, either the notice or the header of a run that
  // got past both prompts.
  ASSERT_TRUE(r.report.has_value());
  EXPECT_EQ(r.report->substr(0, c.report_starts_with.size()), c.report_starts_with);
  // A run that stops before reading the pedigree must leave nothing but the notice, with no
  // partial header after it.
  if (c.report_starts_with == kNotice) {
    EXPECT_EQ(*r.report, kNotice);
  }
}

// Cases ending at status 2 with kNotice fail before the report is written; those whose stderr
// begins with kFinished fail only at the final pause, so their header lines are already in the
// report. Each missing-value line shows the code as it was read, e.g. "999999.1", or "no" when the
// answer is NO, an unreadable answer, or a code that rounds to the no-missing value.
const Case kCases[] = {
    {"MissingPedigreeFile",
     "nofile.ped\n-9\n\n",
     {},
     kPrompt1,
     "At line * of file analysis/run.cpp file: \"nofile.ped\"\n" + kNoTrace +
         "Run-time error: No such file or directory\n",
     2,
     kNotice},
    {"EndOfInputAtFirstPrompt",
     "",
     {},
     kPrompt1,
     "At line * of file analysis/run.cpp (Unit 5)\n" + kNoTrace +
         "Run-time error: End of file\n",
     2,
     kNotice},
    {"BlankLinesThenEndOfInput",
     "\n   \n\t\n",
     {},
     kPrompt1,
     "At line * of file analysis/run.cpp (Unit 5)\n" + kNoTrace +
         "Run-time error: End of file\n",
     2,
     kNotice},
    {"NameCutToTwentyCharacters",
     "abcdefghijklmnopqrstuvwxyz.ped\n",
     {},
     kPrompt1,
     "At line * of file analysis/run.cpp file: \"abcdefghijklmnopqrst\"\n" + kNoTrace +
         "Run-time error: No such file or directory\n",
     2,
     kNotice},
    // The system would open "ped"; the name as read names no file.
    {"NulByteInTheName",
     std::string("ped\0.txt\n-9\n\n", 12),
     {{"ped", kHeaderOnly}},
     kPrompt1,
     "At line * of file analysis/run.cpp file: \"" + std::string("ped\0.txt", 8) +
         "\"\n" + kNoTrace + "Run-time error: No such file or directory\n",
     2,
     kNotice},
    {"UnquotedSlashEndsTheName",
     "sub/ped.txt\n-9\n\n",
     {{"sub/ped.txt", kHeaderOnly}},
     kPrompt1,
     "At line * of file analysis/run.cpp file: \"sub\"\n" + kNoTrace +
         "Run-time error: Is a directory\n",
     2,
     kNotice},
    {"QuotedNameKeepsTheSlash",
     "'sub/ped.txt'\n-9\n\n",
     {{"sub/ped.txt", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("sub/ped.txt         ", "MISSING VALUE: -9.")},
    {"DoubleQuotedNameWithBlank",
     "\"my ped.txt\" ignored\nNO\n\n",
     {{"my ped.txt", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("my ped.txt          ", "MISSING VALUE: no")},
    {"AnswerNoMeansNoMissingData",
     "ped\nNO\n\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("ped                 ", "MISSING VALUE: no")},
    // The bad answer costs only its own line: the empty line after it
    // answers the final pause.
    {"AnswerNThenEmptyLineForThePause",
     "ped\nN\n\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("ped                 ", "MISSING VALUE: no")},
    {"CodeRoundsToMissingNone",
     "ped\n999999.01\n\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("ped                 ", "MISSING VALUE: no")},
    {"CodeShownInShortestDigits",
     "ped\n999999.1\n\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("ped                 ", "MISSING VALUE: 999999.1")},
    {"FirstValueOfTheLineIsTheCode",
     "ped\n5 NO\n\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished,
     0,
     header_lines("ped                 ", "MISSING VALUE: 5.")},
    {"EndOfInputAtSecondPromptMeetsThePause",
     "ped\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished + kNoTrace + "Run-time error: End of file\n",
     2,
     header_lines("ped                 ", "MISSING VALUE: no")},
    {"PauseMeetsEndOfInput",
     "ped\n-9\n",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished + kNoTrace + "Run-time error: End of file\n",
     2,
     header_lines("ped                 ", "MISSING VALUE: -9.")},
    {"PauseLastLineWithoutLineFeed",
     "ped\n-9\nx",
     {{"ped", kHeaderOnly}},
     kPrompt1 + kPrompt2 + "\n",
     kFinished + kNoTrace + "Run-time error: End of file\n",
     2,
     header_lines("ped                 ", "MISSING VALUE: -9.")},
    {"ZeroRepeatCountInTheName",
     "0*abc\n",
     {},
     kPrompt1,
     "At line * of file analysis/run.cpp (Unit 5)\n" + kNoTrace +
         "Run-time error: Zero repeat count in item 1 of list input\n",
     2,
     kNotice},
    {"EmptyPedigreeFile",
     "ped\n-9\n\n",
     {{"ped", ""}},
     kPrompt1 + kPrompt2,
     "At line * of file analysis/pedigree_file.cpp (Unit 1 \"ped\")\n" + kNoTrace +
         "Run-time error: End of file\n",
     2,
     kNotice},
    {"BadIntegerInARecord",
     "ped\n-9\n\n",
     {{"ped", kHeaderOnly + "1 2 1.5 0 1 3\n"}},
     kPrompt1 + kPrompt2,
     "At line * of file analysis/pedigree_file.cpp (Unit 1 \"ped\")\n" + kNoTrace +
         "Run-time error: Bad integer for item 3 in list input\n",
     2,
     kNotice},
    {"RepeatedValueOfTheWrongKind",
     "ped\n-9\n\n",
     {{"ped", kHeaderOnly + "6*1\n"}},
     kPrompt1 + kPrompt2,
     "At line * of file analysis/pedigree_file.cpp (Unit 1 \"ped\")\n" + kNoTrace +
         "Run-time error: Read type INTEGER where REAL was expected for item 6\n",
     2,
     kNotice},
};

// The test names come from Case::name, so each name must be unique and made only of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Runs, Dialogue, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dialogue, ResultsFileThatIsADirectoryEndsBeforeAnyPrompt) {
  // Placing the file outlier.out/keep makes outlier.out a directory, so opening the report fails
  // before the first prompt; the report itself is not checked, since no file of that name can be
  // read back.
  e2e::RunResult r = e2e::run_pedscreen({"ped\n-9\n\n", {{"outlier.out/keep", ""}}});
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(e2e::matches_stderr(
      "At line * of file analysis/report.cpp file: \"outlier.out\"\n" + kNoTrace +
          "Run-time error: Is a directory\n",
      r.err))
      << r.err;
  EXPECT_EQ(r.status, 2);
}

}  // namespace
