// The README's walkthrough of pedscreen-prep ("Screening your own data") is
// run as written: each "$ command" block in a folder holding the shipped
// example inputs, its console compared with the lines the README shows; a
// command printed as the next step ("run: ...") is run too; a block that
// ends in "..." must be the head of a shipped input. A changed message then
// needs only the README edited, and the README cannot drift from the tools.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prep/child_process.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "## Screening your own data";
const std::vector<std::string> kInputs = {"family.ped", "family.csv",   "slips.ped",
                                          "family.fam", "family.pheno", "heights.csv",
                                          "family.pre", "family.dat"};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The indented blocks of the section, each as its lines without the indent.
std::vector<std::vector<std::string>> walkthrough_blocks(const std::string& readme) {
  const std::size_t start = readme.find(kSection);
  std::vector<std::vector<std::string>> blocks;
  if (start == std::string::npos) return blocks;
  const std::size_t end = readme.find("\n## ", start + 1);
  std::vector<std::string> block;
  for (const std::string& line : lines_of(readme.substr(start, end - start))) {
    if (line.rfind("    ", 0) == 0) {
      block.push_back(line.substr(4));
    } else if (!block.empty()) {
      blocks.push_back(block);
      block.clear();
    }
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// A command and the console lines the README shows for it.
struct Step {
  std::string command;
  std::vector<std::string> console;
};

class ReadmeWalkthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = fs::temp_directory_path() / ("prep-readme-" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    for (const std::string& input : kInputs)
      fs::copy_file(fs::path(PEDSCREEN_EXAMPLES) / input, work_ / input);
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "/usr/bin:/bin";
    std::string dirs;
    for (const char* program : {PEDSCREEN_BINARY, PEDSCREEN_LARGE_BINARY,
                                PEDSCREEN_PLOT_BINARY, PEDSCREEN_PREP_BINARY})
      dirs += fs::path(program).parent_path().string() + ":";
    ::setenv("PATH", (dirs + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  // The command through the shell in the work folder: its status, and its
  // standard output and error together.
  int shell(const std::string& command, std::string& console) {
    int status = -1;
    std::string error;
    EXPECT_TRUE(prep::run_program("/bin/sh", {"-c", command}, work_.string(), "",
                                  (work_ / "console.log").string(), status, error, 120))
        << error;
    console = slurp(work_ / "console.log");
    return status;
  }

  fs::path work_;
  std::string saved_path_;
};

// Lines compared as a whole, whatever the order in which the two streams of
// a program reached the log.
std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_F(ReadmeWalkthrough, EveryShownCommandGivesTheShownConsole) {
  const auto blocks =
      walkthrough_blocks(slurp(fs::path(PEDSCREEN_EXAMPLES).parent_path() / "README.md"));
  ASSERT_FALSE(blocks.empty()) << "no section \"" << kSection << "\" in the README";
  std::vector<Step> steps;
  std::size_t heads = 0;
  for (const auto& block : blocks) {
    if (block.back() == "...") {
      // The head of an input the README shows: a shipped file begins with it.
      const auto input = std::find_if(kInputs.begin(), kInputs.end(), [&](const auto& f) {
        return lines_of(slurp(work_ / f)).front() == block.front();
      });
      ASSERT_NE(input, kInputs.end()) << "no shipped input begins with " << block.front();
      const auto lines = lines_of(slurp(work_ / *input));
      EXPECT_TRUE(std::equal(block.begin(), block.end() - 1, lines.begin())) << *input;
      ++heads;
      continue;
    }
    for (const std::string& line : block) {
      if (line.rfind("$ ", 0) == 0)
        steps.push_back({line.substr(2), {}});
      else if (!steps.empty() && block.front().rfind("$ ", 0) == 0)
        steps.back().console.push_back(line);
      else if (line.rfind("pedscreen-prep run ", 0) == 0)
        steps.push_back({line, {}});  // shown without its console: it must succeed
    }
  }
  EXPECT_GT(heads, 0u);
  ASSERT_GE(steps.size(), 4u);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    std::string console;
    const int status = shell(step.command, console);
    if (step.console.empty()) {
      EXPECT_EQ(status, 0) << console;
      continue;
    }
    EXPECT_EQ(sorted(lines_of(console)), sorted(step.console));
    for (const std::string& line : step.console) {
      if (line.rfind("run: ", 0) != 0) continue;
      std::string next;
      EXPECT_EQ(shell(line.substr(5) + " >/dev/null", next), 0) << line << "\n" << next;
    }
  }
}

}  // namespace
