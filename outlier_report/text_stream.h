#pragma once
// A report already in memory read as a stream without copying it: a report
// of a million pairs is tens of megabytes, and a run of many traits reads
// each of its reports at once.

#include <istream>
#include <streambuf>
#include <string_view>

namespace outlier_report {

class TextStream : public std::istream {
 public:
  // `text` must outlive the stream.
  explicit TextStream(std::string_view text) : std::istream(&buffer_), buffer_(text) {}

 private:
  struct Buffer : std::streambuf {
    explicit Buffer(std::string_view text) {
      // The buffer is only read from: get pointers, never put pointers.
      char* start = const_cast<char*>(text.data());
      setg(start, start, start + text.size());
    }
  };
  Buffer buffer_;
};

}  // namespace outlier_report
