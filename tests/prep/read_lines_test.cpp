// The lines of a file as the one reader takes them: through a buffer far
// smaller than the file, across its refills, for lines longer than it and
// longer than what is kept of a line; a gzip file as the text it holds.
#include "prep/read/lines.h"

#include <gtest/gtest.h>

#include "prep/gzip_text.h"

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

// With `error`, the reader's error is kept there; without it, none is expected.
std::vector<ReadLine> read_all(const std::string& bytes, bool with_size,
                               std::string* error = nullptr) {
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
    if (error)
      *error = reader.error();
    else
      EXPECT_FALSE(reader.failed()) << reader.error();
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

// A gzip file gives the lines of the text it holds, through the same small
// buffer, whatever its name and whether it is one member or several (as
// bgzip writes it), from a file or from memory. One cut short or corrupt
// fails with zlib's reason after the whole lines before the fault, and the
// line the fault cuts is not given as if it were whole.
TEST(LineReader, GzipFileIsReadAsTheTextItHolds) {
  std::string text;
  std::vector<std::string> expected;
  for (int k = 0; k < 40000; ++k) {
    expected.push_back(std::to_string(k) + " " + std::to_string(k * 7919 % 104729) +
                       (k % 5 == 0 ? " 0 0 2 173.5" : " 1 2 1 -9"));
    text += expected.back() + "\n";
  }
  const std::size_t half = text.size() / 2 + 3;  // within a line
  const std::string one = gzip_text::compressed(text);
  const std::string two = gzip_text::compressed(text.substr(0, half)) +
                          gzip_text::compressed(text.substr(half));
  for (const std::string* bytes : {&one, &two}) {
    SCOPED_TRACE(bytes == &one ? "one member" : "two members");
    for (bool with_size : {true, false}) {
      const std::vector<ReadLine> lines = read_all(*bytes, with_size);
      ASSERT_EQ(lines.size(), expected.size());
      for (std::size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(lines[k].text, expected[k]) << "line " << k + 1;
    }
    prep::LineReader memory(*bytes);
    std::size_t count = 0;
    while (const prep::Line* line = memory.next())
      ASSERT_EQ(line->text, expected[count++]);
    EXPECT_EQ(count, expected.size());
    EXPECT_TRUE(memory.compressed());
    EXPECT_FALSE(memory.failed());
  }

  struct Fault {
    const char* what;
    std::string bytes;
    const char* error;
  };
  std::string bad_block = one, bad_check = one;
  bad_block[10] = '\x07';  // the first block's header: a block type there is not
  bad_check[one.size() - 6] ^= 0x5a;  // the CRC of the text
  const Fault faults[] = {
      {"cut in the middle", one.substr(0, one.size() / 2),
       "the gzip data is cut short (unexpected end of file)"},
      {"cut before the trailer", one.substr(0, one.size() - 8),
       "the gzip data is cut short (unexpected end of file)"},
      {"only the magic", one.substr(0, 2),
       "the gzip data is cut short (unexpected end of file)"},
      {"block of no type", bad_block, "the gzip data is corrupt (invalid block type)"},
      {"text not as written", bad_check,
       "the gzip data is corrupt (incorrect data check)"},
      {"garbage after the member", one + "garbage",
       "the gzip data is corrupt (incorrect header check)"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    std::string error;
    const std::vector<ReadLine> lines = read_all(fault.bytes, true, &error);
    EXPECT_EQ(error, fault.error);
    ASSERT_LE(lines.size(), expected.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k].text, expected[k]) << "line " << k + 1;
      ASSERT_TRUE(lines[k].ends_with_line_feed);
    }
  }
}

}  // namespace
