// The findings of a check: each tied to a line of the file (or to the whole
// file), an error or a warning, a topic and the column it is about. The
// first few of each topic are kept and given in line order; the rest are
// counted, so that a file with the same slip on every line gives a short
// report in bounded memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "prep/read/naming.h"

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

// The pedigree's column a finding is about, in the order of pedscreen's
// layout; none for a record or the file as a whole.
enum class Column { none, family, individual, father, mother, sex, trait };

struct CheckFinding {
  Topic kind;
  std::uint64_t line;  // 0: the file as a whole
  Column column;
  Severity severity;
  std::string words;
};

// Findings of one topic and severity past the limit, only counted.
struct UnshownFindings {
  Topic kind;
  Severity severity;
  std::uint64_t count;
  std::uint64_t first_line, last_line;  // 0: about the whole file
};

const char* severity_word(Severity severity);
// "65 values pedscreen cannot read as meant"
std::string kind_words(Topic topic, std::uint64_t count);
// "12 more sex codes other than 1 or 2 (errors), on lines 3 to 40; --limit 0
// lists them all"
std::string unshown_words(const UnshownFindings& unshown);

// What the findings advise and how they name what the user holds, in the
// caller's own words: the command line's options by default, the R
// package's arguments and a frame's own sex values when it checks a frame.
struct Advice {
  // What screens people of unknown sex who are nobody's parents.
  std::string unknown_sex_ok = "convert --unknown-sex-ok";
  // Said after the verdict on a file with errors; empty says nothing.
  std::string mends = "pedscreen-prep convert mends what is only spelling";
  // The input as the verdict names it; empty: its form ("pedscreen layout").
  std::string input;
  // The missing values as the verdict counts them; empty: the missing code.
  std::string missing;
  // A record's sex code, as its line holds it; empty: "sex 0".
  std::function<std::string(std::uint64_t line, int code)> sex;
};

// The sex of the record on `line` in the advice's words.
std::string sex_words(const Advice& advice, std::uint64_t line, int code);

class Messages {
 public:
  // limit: messages kept per topic; 0 keeps every one. naming: how the
  // words name lines and people (null: as the file does); advice: what
  // they advise (null: the command line's options).
  explicit Messages(std::size_t limit, const Naming* naming = nullptr,
                    const Advice* advice = nullptr)
      : limit_(limit), naming_(naming), advice_(advice ? advice : &kCommandLine) {}

  // line 0 stands for the file as a whole.
  void add(std::uint64_t line, Severity severity, Topic topic, std::string text,
           Column column = Column::none);
  const Naming* naming() const { return naming_; }
  const Advice& advice() const { return *advice_; }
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

  // The kept findings in line order, those about the whole file last; then
  // the counts of those not kept, topic by topic.
  std::vector<CheckFinding> findings() const;
  std::vector<UnshownFindings> unshown() const;

 private:
  struct Kept {
    std::uint64_t line;
    std::uint64_t order;
    Severity severity;
    Topic topic;
    Column column;
    std::string text;
  };
  struct Skipped {
    std::uint64_t count = 0;
    std::uint64_t first_line = 0;
    std::uint64_t last_line = 0;
  };
  std::size_t limit_;
  const Naming* naming_;
  const Advice* advice_;
  static inline const Advice kCommandLine{};
  std::vector<Kept> kept_;
  // Per topic, errors and warnings apart, so that warnings never hide errors.
  std::size_t kept_per_topic_[static_cast<int>(Topic::count_of_topics)][2] = {};
  Skipped skipped_[static_cast<int>(Topic::count_of_topics)][2];
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  std::uint64_t first_stop_ = 0;
};

}  // namespace prep
