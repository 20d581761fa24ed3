// The command line: --help and --version are answered without a run; every
// other argument leaves the run as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/console_texts.h"
#include "e2e/run_binary.h"

namespace {

const std::string kOldReport = " an earlier run's report\n";

e2e::RunResult run_with(std::vector<std::string> arguments,
                        const std::string& input = "") {
  e2e::RunSetup setup{input, {{"outlier.out", kOldReport}, {"ped", "a b c d e f\n"}}};
  setup.arguments = std::move(arguments);
  return e2e::run_pedscreen(setup);
}

// The answer comes from the first option of the line, wherever it stands;
// no question is asked and outlier.out is left alone.
TEST(CommandLine, HelpAndVersionTouchNoFile) {
  const struct {
    std::vector<std::string> arguments;
    bool is_help;
  } cases[] = {
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--version"}, false},
      {{"-V"}, false},
      {{"data.ped", "-V", "--help"}, false},
      {{"--helper", "-h"}, true},
  };
  for (const auto& c : cases) {
    const std::string shown = c.arguments.front() + " ...";
    e2e::RunResult r = run_with(c.arguments);
    EXPECT_EQ(r.status, 0) << shown;
    EXPECT_EQ(r.err, "") << shown;
    EXPECT_EQ(r.report, kOldReport) << shown;
    EXPECT_TRUE(r.changed_files.empty()) << shown;
    if (c.is_help) {
      EXPECT_EQ(r.out.rfind("Usage: pedscreen\n", 0), 0u) << shown;
      for (const char* topic :
           {"INPUT NAME of FILE", "printf 'family.ped\\n-9\\n\\n' | pedscreen",
            "outlier.out", "Exit status", "  3  ", "pedscreen-large"})
        EXPECT_NE(r.out.find(topic), std::string::npos) << shown << ": " << topic;
    } else {
      // "pedscreen X.Y.Z" and the line's end.
      const std::string name = "pedscreen ";
      ASSERT_EQ(r.out.rfind(name, 0), 0u) << shown << ": " << r.out;
      const std::string version = r.out.substr(name.size());
      EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << r.out;
      EXPECT_EQ(version.find_first_not_of("0123456789.\n"), std::string::npos) << r.out;
      EXPECT_EQ(version.back(), '\n') << r.out;
    }
  }
}

// Scripts that passed arguments before there were options still run the
// dialogue; an option must be the whole argument.
TEST(CommandLine, OtherArgumentsAreIgnored) {
  e2e::RunResult r = run_with({"--verbose", "-hV", "ped"}, "ped\nNO\n\n");
  EXPECT_EQ(r.out, e2e::kPrompts + "\n");
  EXPECT_EQ(r.err, e2e::kFinished);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.report->rfind(" INPUT FILE: ped", 0), 0u);
}

}  // namespace
