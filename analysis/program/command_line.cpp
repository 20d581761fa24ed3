/*
 * Answers a request for the usage or the version on the command line, for whichever Program is
 * passed in, so one compiled file serves every program built on the analysis. answer_command_line
 * scans the arguments in order, and the first --help, -h, --version or -V decides. usage fills the
 * help text with the program's name, its record and pair capacities and, if set, the larger
 * program to use instead. write_answer writes the text and turns a refused write into status 2,
 * naming the program on standard error. Other arguments are passed over, and -1 lets the run go
 * on.
 */
#include "analysis/program/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifndef PEDSCREEN_VERSION
#error "PEDSCREEN_VERSION (the project version) must be defined by the build"
#endif

namespace analysis {

namespace {

std::string usage(const Program& program) {
  // A std::string copy, since the text is joined with + and a string_view cannot take part in
  // that.
  const std::string name(program.name);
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
      std::to_string(program.capacity.records) + " records and " +
      std::to_string(program.capacity.pairs) + " sib pairs.\n";
  // An empty name leaves out the pointer: kPedscreenLarge has none, while kPedscreen names
  // kPedscreenLarge.name here.
  if (!program.larger.empty())
    text += "For larger studies use " + std::string(program.larger) +
            ", the same program built for\n"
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
int write_answer(const std::string& text, const Program& program) {
  // A short count and a failed flush both count as refused; a closed pipe may show only when the
  // buffered bytes are flushed.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fflush(stdout) != 0) {
    // errno is saved first, because fprintf may change it.
    const int error = errno;
    // %.* with the size, because a string_view need not end in a NUL.
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.name.size()),
                 program.name.data(), std::strerror(error));
    return 2;
  }
  return 0;
}

}  // namespace

// The first matching argument wins: for "-h -V" only the usage is written. argv[0] is skipped. The
// result is 0 or 2 after an answer and -1 otherwise.
int answer_command_line(int argc, const char* const* argv, const Program& program) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h")
      return write_answer(usage(program), program);
    if (argument == "--version" || argument == "-V")
      return write_answer(std::string(program.name) + " " + PEDSCREEN_VERSION + "\n",
                          program);
  }
  // -1 lies outside the exit statuses, so the caller tests for status >= 0.
  return -1;
}

}  // namespace analysis
