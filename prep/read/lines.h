// The lines of a file, one at a time, in bounded memory, without their line
// ends and without a byte order mark at the start of the file: a line longer than
// the part kept of it is passed over, and only its length and the number of
// fields in the part not kept are remembered. A few lines can be looked at
// ahead, for a record that a reader would take across line ends. A file
// compressed with gzip (known by its first two bytes, whatever its name) is
// read as the text it holds, decompressed as the lines are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace prep {

// How much of one line is kept; the rest is only measured.
inline constexpr std::size_t kKeptLineBytes = 1024 * 1024;

struct Line {
  std::uint64_t number = 0;  // from 1
  // The line without its line feed and a carriage return before it; at most
  // kKeptLineBytes bytes of it.
  std::string_view text;
  std::uint64_t length = 0;  // bytes of the whole line
  bool truncated = false;    // text is only the first kKeptLineBytes bytes
  // Fields that start in the part not kept (see LineReader::set_separator).
  std::uint64_t dropped_fields = 0;
  bool ends_with_line_feed = false;
  bool byte_order_mark = false;  // the file's first line began with one
};

class LineReader {
 public:
  // A file known to be small gets a buffer no larger than it needs.
  explicit LineReader(int fd, std::uint64_t file_bytes = UINT64_MAX);
  // The lines of a text held in memory, which must outlive the reader.
  explicit LineReader(std::string_view text);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The byte that separates fields, for counting the fields of the part of a
  // long line that is not kept; 0 means runs of blanks and tabs.
  void set_separator(char separator) { separator_ = separator; }

  // The next line, or nullptr at the end of the file or on a read error. The
  // line stays valid until the next call of next().
  const Line* next();
  // The k-th line after the one next() returned last (k >= 1), or nullptr
  // past the end. Valid until the next call of next(); looking ahead keeps
  // the current line valid.
  const Line* peek(std::size_t k);

  // A read error, or compressed data that is corrupt or cut short: the
  // lines before it were read, and the unfinished one is not given.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // The file is gzip-compressed (known once the first line is asked for).
  bool compressed() const { return inflater_ != nullptr; }

 private:
  struct HeldLine {
    Line line;
    std::string storage;
  };
  struct Inflater;
  bool read_line(HeldLine& held, bool own);
  bool refill();
  std::size_t read_stored(char* to, std::size_t room);
  void look_for_gzip();
  void inflate_into_buffer();
  void hold_current();

  int fd_;
  std::string_view memory_;  // the text when it is read from memory (fd_ < 0)
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  // The first bytes of the file, read to see whether it is compressed, and
  // how many of them were taken since.
  char first_bytes_[2] = {};
  std::size_t first_size_ = 0, first_taken_ = 0;
  bool looked_for_gzip_ = false;
  std::unique_ptr<Inflater> inflater_;  // when the file is gzip-compressed
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool stream_done_ = false;
  std::string error_;
  char separator_ = 0;
  std::uint64_t number_ = 0;

  HeldLine current_;
  bool current_in_buffer_ = false;
  std::deque<HeldLine> ahead_;
};

}  // namespace prep
