/*
 * Answers the only two requests the program takes on its command line, its usage and its version,
 * before a run begins. answer_command_line walks the arguments in order, and the first --help, -h,
 * --version or -V decides which text is written. usage builds the help text from the name fixed by
 * the build and from the ND and NPAR capacities. write_answer puts either text on standard output
 * and turns a refused write into status 2. Every other argument is passed over, and -1 tells the
 * caller to go on with the run.
 */
#include "analysis/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/run_state.h"

#ifndef PEDSCREEN_PROGRAM
#error "PEDSCREEN_PROGRAM (the program's name) must be defined by the build"
#endif
#ifndef PEDSCREEN_VERSION
#error "PEDSCREEN_VERSION (the project version) must be defined by the build"
#endif

namespace analysis {

namespace {

constexpr std::string_view kProgram = PEDSCREEN_PROGRAM;
// The name of the large build; a build with any other name gets the line that points to it.
constexpr std::string_view kLargeProgram = "pedscreen-large";

std::string usage() {
  // A std::string copy, since the text is joined with + and a string_view cannot take part in
  // that.
  const std::string name(kProgram);
  std::string text =
      "Usage: " + name +
      "\n"
      "       " +
      name +
      " --help | -h\n"
      "       " +
      name +
      " --version | -V\n"
      "\n"
      "Screens a pedigree file with one quantitative trait for pedigree structure\n"
      "errors and for within-family outliers among full sibs.\n"
      "\n"
      "Start it without arguments in the folder that holds the pedigree file and\n"
      "answer its two questions on the console:\n"
      "  INPUT NAME of FILE WITH PEDIGREE DATA:\n"
      "      the file name, at most 20 characters; put a name with a slash, a blank\n"
      "      or a comma in quotes: 'data/family.ped'\n"
      "  INPUT CODE OF MISSING DATA (REAL OR INTEGER)\n"
      "        OR \"NO\" FOR SAMPLE WITHOUT MISSING DATA:\n"
      "      the trait value that marks a missing observation (-9), or NO when\n"
      "      no value is missing\n"
      "At the end the program waits for Return.\n"
      "\n"
      "Batch use: the two answers and an empty line for that Return on standard\n"
      "input:\n"
      "  printf 'family.ped\\n-9\\n\\n' | " +
      name +
      "\n"
      "\n"
      "Results: outlier.out in the working folder, replaced at every run: the\n"
      "outliers, the trait statistics, the parameters of the squared sib\n"
      "difference and every sib pair; or the pedigree structure errors.\n"
      "\n"
      "This build holds " +
      std::to_string(ND) + " records and " + std::to_string(NPAR) + " sib pairs.\n";
  // Compared by content, so the large build is not told to use itself.
  if (kProgram != kLargeProgram)
    text +=
        "For larger studies use pedscreen-large, the same program built for\n"
        "registry-sized data.\n";
  // The status list covers this function's own results too: a refused write of this text gives 2.
  text +=
      "\n"
      "Exit status:\n"
      "  0  the run ended, with its report or with the pedigree structure errors\n"
      "     listed in outlier.out\n"
      "  1  storage for the tables could not be obtained\n"
      "  2  run-time error: the file cannot be opened or read, the console input\n"
      "     ended, or a write was refused; the reason is on standard error\n"
      "  3  more records or sib pairs than this build holds: nothing was screened\n"
      "\n"
      "Options (every other argument is ignored):\n"
      "  -h, --help     show this text and exit\n"
      "  -V, --version  show the version and exit\n";
  return text;
}

// Writes the whole text; a refused write (a closed output) is reported.
int write_answer(const std::string& text) {
  // A short count and a failed flush both count as refused; the flush is where buffered bytes
  // reach the output, so a closed pipe may show only there.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fflush(stdout) != 0) {
    // errno is saved first, because fprintf may change it.
    const int error = errno;
    std::fprintf(stderr, "%s: %s\n", PEDSCREEN_PROGRAM, std::strerror(error));
    return 2;
  }
  return 0;
}

}  // namespace

// The first matching argument wins: for "-V --help" only the version is written. argv[0] is
// skipped. The result is 0 or 2 after an answer and -1 when there is none.
int answer_command_line(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return write_answer(usage());
    if (argument == "--version" || argument == "-V")
      return write_answer(std::string(kProgram) + " " + PEDSCREEN_VERSION + "\n");
  }
  // -1 lies outside the exit statuses, so the caller can test for status >= 0.
  return -1;
}

}  // namespace analysis
