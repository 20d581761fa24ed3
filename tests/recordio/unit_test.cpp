// Units of a session: what reaches the disk, which descriptors they take, and
// how a failed statement ends the run (as a value, then in end_run's words).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "recordio/run_end.h"
#include "recordio/session.h"
#include "recordio/statements.h"

namespace {

using recordio::OpenStatus;
using recordio::RunEnd;
using recordio::Session;

constexpr int kFileUnit = 10;

std::string content_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class UnitFile : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pedscreen-unit-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    path_ = (dir_ / "outlier.out").string();
  }
  void TearDown() override {
    for (int fd : console_fds_) ::close(fd);
    std::filesystem::remove_all(dir_);
  }

  // Console streams on files of the test's directory: the input holds
  // `answers`; output and standard error are read back with content_of().
  recordio::ConsoleStreams console(const std::string& answers) {
    std::ofstream(dir_ / "answers", std::ios::binary) << answers;
    recordio::ConsoleStreams streams{
        ::open((dir_ / "answers").c_str(), O_RDONLY),
        ::open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    console_fds_ = {streams.input, streams.output, streams.error};
    return streams;
  }

  std::filesystem::path dir_;
  std::string path_;
  std::vector<int> console_fds_;
};

// Closing ends the statement that the close is part of after its unit is
// gone; a later open and close of the same number start from a clean slate.
TEST_F(UnitFile, RecordsReachTheDiskAtCloseAndReplaceEmptiesTheFile) {
  Session session;
  for (const char* text : {"first run", "second"}) {
    EXPECT_TRUE(session.open_unit(kFileUnit, path_ + "   ", OpenStatus::replace));
    EXPECT_TRUE(recordio::write_free(session, kFileUnit, {text}));
    EXPECT_TRUE(session.close_unit(kFileUnit));
    EXPECT_EQ(content_of(path_), std::string(" ") + text + "\n");
  }
  EXPECT_FALSE(session.ended());
}

// A standard stream closed before the run must stay closed: a file that took
// its number would receive the console's lines (or be read as the console).
TEST_F(UnitFile, FileUnitsNeverTakeTheNumberOfAClosedStandardStream) {
  for (int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    const int saved = ::dup(standard);
    ASSERT_GE(saved, 0);
    ::close(standard);
    Session session;
    session.open_unit(kFileUnit, path_, OpenStatus::replace);
    recordio::Unit* unit = session.unit(kFileUnit);
    const int fd = unit != nullptr ? unit->fd : -1;
    session.close_unit(kFileUnit);
    ::dup2(saved, standard);
    ::close(saved);
    EXPECT_GT(fd, STDERR_FILENO) << "with descriptor " << standard << " closed";
  }
}

// A failed statement is the run's end: it names the statement's line and its
// unit or file, and every statement after it does nothing.
TEST_F(UnitFile, AFailedStatementEndsTheRunAndNamesItself) {
  const std::string this_file = recordio::source_name(__FILE__);
  struct Case {
    const char* what;
    std::function<unsigned(Session&)> statement;  // returns its line
    std::string message;
    std::string names;
  };
  const auto read_an_integer = [](Session& s) {
    std::int32_t n = 0;
    const auto at = std::source_location::current();
    recordio::UnitRead r(s, recordio::kConsoleInput, at);
    r.values().integer(n);
    r.end();
    return at.line();
  };
  const std::string missing = (dir_ / "missing.ped").string();
  const std::string with_nul = path_ + std::string(1, '\0') + ".ped";
  const Case cases[] = {
      {"open of a missing file",
       [&](Session& s) {
         const auto at = std::source_location::current();
         s.open_unit(1, missing, OpenStatus::old_file, at);
         return at.line();
       },
       "No such file or directory", " file: \"" + missing + "\""},
      // The system would take only the part of the name before the NUL.
      {"open of a name with a NUL byte",
       [&](Session& s) {
         const auto at = std::source_location::current();
         s.open_unit(kFileUnit, with_nul, OpenStatus::replace, at);
         return at.line();
       },
       "No such file or directory", " file: \"" + with_nul + "\""},
      {"write to the console input",
       [](Session& s) {
         const auto at = std::source_location::current();
         recordio::write_free(s, recordio::kConsoleInput, {1}, at);
         return at.line();
       },
       "Cannot write to file opened for READ", " (Unit 5)"},
      {"read from the console output",
       [](Session& s) {
         const auto at = std::source_location::current();
         recordio::UnitRead r(s, recordio::kConsoleOutput, at);
         r.end();
         return at.line();
       },
       "Cannot read from file opened for WRITE", " (Unit 6)"},
      {"read past the end of the console input", read_an_integer, "End of file",
       " (Unit 5)"},
      {"a bad value", read_an_integer, "Bad integer for item 1 in list input",
       " (Unit 5)"},
      {"a format that cannot be parsed",
       [](Session& s) {
         const auto at = std::source_location::current();
         recordio::write_edited(s, recordio::kConsoleOutput, "(i5", {1}, at);
         return at.line();
       },
       "Unexpected end", " (Unit 6)"},
  };
  for (const Case& c : cases) {
    Session session(console(std::string(c.what) == "a bad value" ? "x\n" : ""));
    const unsigned line = c.statement(session);
    ASSERT_TRUE(session.ended()) << c.what;
    const RunEnd& end = *session.end();
    EXPECT_EQ(end.kind, RunEnd::Kind::runtime_error) << c.what;
    EXPECT_EQ(end.text.substr(0, c.message.size()), c.message) << c.what;
    EXPECT_EQ(end.position,
              "At line " + std::to_string(line) + " of file " + this_file + c.names)
        << c.what;
    // Nothing happens after the end.
    EXPECT_FALSE(recordio::write_free(session, recordio::kConsoleOutput, {"late"}));
    EXPECT_FALSE(session.open_unit(kFileUnit, path_, OpenStatus::replace));
    EXPECT_EQ(recordio::end_run(session), 2) << c.what;
    EXPECT_EQ(content_of(dir_ / "stdout"), "") << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// end_run writes the end's lines in order with the units closed between
// them, and returns the exit status.
TEST_F(UnitFile, EndRunWritesTheEndAndClosesEveryUnit) {
  struct Case {
    const char* what;
    std::function<void(Session&)> end;
    std::string stderr_text;
    int status;
  };
  const Case cases[] = {
      {"plain stop", [](Session& s) { s.stop(); }, "", 0},
      {"stop with a text",
       [](Session& s) { s.stop("Increase parameter ND and recompile !", 3); },
       "STOP Increase parameter ND and recompile !\n", 3},
      {"run-time error without a statement",
       [](Session& s) { s.fail("Unit 7 is not connected"); },
       "No call trace available.\nRun-time error: Unit 7 is not connected\n", 2},
      {"storage failure", [](Session& s) { s.storage_failure("Cannot allocate memory"); },
       "No call trace available.\nOperating system error: Cannot allocate memory\n"
       "Memory allocation failed\n",
       1},
      {"no end at all", [](Session&) {}, "", 0},
  };
  for (const Case& c : cases) {
    Session session(console(""));
    ASSERT_TRUE(session.open_unit(kFileUnit, path_, OpenStatus::replace));
    ASSERT_TRUE(recordio::write_free(session, kFileUnit, {"pending"}));
    ASSERT_TRUE(recordio::write_free(session, recordio::kConsoleOutput, {"console"}));
    c.end(session);
    EXPECT_EQ(recordio::end_run(session), c.status) << c.what;
    EXPECT_EQ(content_of(dir_ / "stderr"), c.stderr_text) << c.what;
    EXPECT_EQ(content_of(path_), " pending\n") << c.what;
    EXPECT_EQ(content_of(dir_ / "stdout"), " console\n") << c.what;
  }
}

// A stop whose closing of the units meets a refused write ends as a
// run-time error instead, with the system's text.
TEST_F(UnitFile, ARefusedWriteAtTheStopIsARunTimeError) {
  if (!std::filesystem::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full on this system";
  Session session(console(""));
  ASSERT_TRUE(session.open_unit(kFileUnit, "/dev/full", OpenStatus::replace));
  ASSERT_TRUE(recordio::write_free(session, kFileUnit, {"lost"}));
  session.stop("a text", 0);
  EXPECT_EQ(recordio::end_run(session), 2);
  EXPECT_EQ(
      content_of(dir_ / "stderr"),
      "STOP a text\nNo call trace available.\nRun-time error: No space left on device\n");
}

// Each session keeps its own units: a fresh one starts clean.
TEST_F(UnitFile, SessionsShareNothing) {
  Session first;
  ASSERT_TRUE(first.open_unit(kFileUnit, path_, OpenStatus::replace));
  Session second;
  EXPECT_FALSE(second.ended());
  EXPECT_EQ(second.unit(kFileUnit), nullptr);
  EXPECT_TRUE(second.ended());  // a unit that is not connected fails
  EXPECT_NE(first.unit(kFileUnit), nullptr);
}

}  // namespace
