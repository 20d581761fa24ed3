// A folder of its own for each test that runs pedscreen-prep as a user
// does: the files it reads and writes, the programs it may find (those
// linked into bin/, the whole of PATH while it runs) and what it said.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prep/child_process.h"

class PrepProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("prep-" + std::string(test->test_suite_name()) + "-" +
            std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::create_directories(dir_ / "bin");
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "/usr/bin:/bin";
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The programs pedscreen-prep finds: only those linked into bin/.
  void provide(const std::string& name, const std::string& target) {
    std::filesystem::create_symlink(target, dir_ / "bin" / name);
  }
  // Runs pedscreen-prep in the folder; `input` is what it reads on standard
  // input. Its console is then console_.
  int prep(const std::vector<std::string>& args, const std::string& input = "") {
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    int status = -1;
    std::string error;
    EXPECT_TRUE(prep::run_program(PEDSCREEN_PREP_BINARY, args, dir_.string(), input,
                                  (dir_ / "console").string(), status, error))
        << error;
    ::setenv("PATH", saved_path_.c_str(), 1);
    console_ = read(dir_ / "console");
    return status;
  }

  std::filesystem::path dir_;
  std::string saved_path_, console_;
};
