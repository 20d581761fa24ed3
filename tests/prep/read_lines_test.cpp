// The lines of a file as the one reader takes them: through a buffer far
// smaller than the file, across its refills, for lines longer than it and
// longer than what is kept of a line.
#include "prep/read/lines.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The file's lines as a reader gives them, with how each ended.
struct ReadLine {
  std::string text;
  std::uint64_t length;
  bool truncated;
  bool ends_with_line_feed;
};

std::vector<ReadLine> read_all(const std::string& bytes, bool with_size) {
  char path[] = "/tmp/read_lines_testXXXXXX";
  const int fd = ::mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 0, SEEK_SET);
  std::vector<ReadLine> lines;
  {
    prep::LineReader reader(fd, with_size ? bytes.size() : UINT64_MAX);
    while (const prep::Line* line = reader.next())
      lines.push_back({std::string(line->text), line->length, line->truncated,
                       line->ends_with_line_feed});
    EXPECT_FALSE(reader.failed());
  }
  ::close(fd);
  ::unlink(path);
  return lines;
}

TEST(LineReader, LinesAcrossRefillsAndLongerThanTheBuffer) {
  // Many short lines cross the buffer's refills, a carriage return among
  // them at every offset; then lines of 100 KB and 300 KB (the buffer
  // grows for them), one longer than what is kept of a line, and a last
  // line without a line feed.
  std::vector<std::string> expected;
  std::string bytes;
  for (int k = 0; k < 20000; ++k) {
    expected.push_back(std::to_string(k) + " 0 0 1 " + std::string(k % 7, 'x'));
    bytes += expected.back() + (k % 3 == 0 ? "\r\n" : "\n");
  }
  for (std::size_t size : {100000u, 300000u}) {
    expected.push_back(std::string(size, 'a'));
    bytes += expected.back() + "\n";
  }
  const std::size_t too_long = prep::kKeptLineBytes + 5000;
  std::string long_line;
  for (std::size_t k = 0; long_line.size() < too_long; ++k) long_line += "12345 ";
  bytes += long_line + "\n";
  bytes += "last 1 2";
  for (bool with_size : {true, false}) {
    SCOPED_TRACE(with_size ? "size known" : "size unknown");
    const std::vector<ReadLine> lines = read_all(bytes, with_size);
    ASSERT_EQ(lines.size(), expected.size() + 2);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(lines[k].text, expected[k]) << "line " << k + 1;
      ASSERT_TRUE(lines[k].ends_with_line_feed);
      ASSERT_FALSE(lines[k].truncated);
    }
    const ReadLine& kept = lines[expected.size()];
    EXPECT_TRUE(kept.truncated);
    EXPECT_EQ(kept.text, long_line.substr(0, prep::kKeptLineBytes));
    EXPECT_EQ(kept.length, long_line.size());
    const ReadLine& last = lines.back();
    EXPECT_EQ(last.text, "last 1 2");
    EXPECT_FALSE(last.ends_with_line_feed);
  }
}

TEST(LineReader, LookingAheadKeepsTheCurrentLineAcrossRefills) {
  std::string bytes;
  for (int k = 1; k <= 30000; ++k) bytes += "line " + std::to_string(k) + "\n";
  char path[] = "/tmp/read_lines_testXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 0, SEEK_SET);
  prep::LineReader reader(fd, bytes.size());
  for (int k = 1; k <= 30000; ++k) {
    const prep::Line* line = reader.next();
    ASSERT_NE(line, nullptr);
    // Every hundredth line looks three ahead, wherever the refills fall.
    if (k % 100 == 0 && k + 3 <= 30000) {
      const prep::Line* ahead = reader.peek(3);
      ASSERT_NE(ahead, nullptr);
      EXPECT_EQ(ahead->text, "line " + std::to_string(k + 3));
    }
    ASSERT_EQ(line->text, "line " + std::to_string(k));
  }
  EXPECT_EQ(reader.next(), nullptr);
  ::close(fd);
  ::unlink(path);
}

}  // namespace
