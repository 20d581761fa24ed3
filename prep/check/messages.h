// The findings of a check: each tied to a line of the file (or to the whole
// file), an error or a warning, and a topic. The first few of each topic are
// kept and printed in line order; the rest are counted, so that a file with
// the same slip on every line gives a short report in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace prep {

enum class Severity { error, warning };

enum class Topic {
  text,  // not text: NUL bytes, invalid UTF-8, huge lines
  header,
  field_count,
  value,        // spellings pedscreen cannot read or reads otherwise
  lost_record,  // records pedscreen reads across lines
  sex,
  role,
  duplicate,
  absent_parent,
  split_family,
  capacity,
  precision,
  width,
  count_of_topics
};

class Messages {
 public:
  // limit: messages kept per topic; 0 keeps every one.
  explicit Messages(std::size_t limit) : limit_(limit) {}

  // line 0 stands for the file as a whole.
  void add(std::uint64_t line, Severity severity, Topic topic, std::string text);
  // Whether the next message of this kind is shown, not only counted: a
  // file with a slip on every line needs its words only for the first few.
  bool shows(Severity severity, Topic topic) const {
    const int s = severity == Severity::error ? 0 : 1;
    return limit_ == 0 || kept_per_topic_[static_cast<int>(topic)][s] < limit_;
  }

  std::uint64_t errors() const { return errors_; }
  std::uint64_t warnings() const { return warnings_; }
  // The first line with an error that stops pedscreen, 0 if none was noted.
  std::uint64_t first_stop() const { return first_stop_; }
  void note_stop(std::uint64_t line) {
    if (first_stop_ == 0 || line < first_stop_) first_stop_ = line;
  }

  // Lines as FILE:LINE: severity: text, in line order; messages about the
  // whole file follow as FILE: severity: text.
  void write(std::ostream& out, std::string_view file) const;

 private:
  struct Kept {
    std::uint64_t line;
    std::uint64_t order;
    Severity severity;
    std::string text;
  };
  struct Skipped {
    std::uint64_t count = 0;
    std::uint64_t first_line = 0;
    std::uint64_t last_line = 0;
  };
  std::size_t limit_;
  std::vector<Kept> kept_;
  // Per topic, errors and warnings apart, so that warnings never hide errors.
  std::size_t kept_per_topic_[static_cast<int>(Topic::count_of_topics)][2] = {};
  Skipped skipped_[static_cast<int>(Topic::count_of_topics)][2];
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  std::uint64_t first_stop_ = 0;
};

}  // namespace prep
