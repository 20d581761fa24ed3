// check's judgement of what the one reader yields: what a record means as
// integers and a trait, the spellings pedscreen cannot read, and how
// pedscreen's own reads of the header and of a record compare with that.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prep/checker/messages.h"
#include "prep/checker/pedscreen_read.h"
#include "prep/checker/trait.h"
#include "prep/trait/common_codes.h"
#include "prep/read/naming.h"
#include "prep/read/table.h"

namespace prep {

struct Meaning {
  // The five integers (family, individual, father, mother, sex) are known;
  // an unknown parent counts as 0, sex M/F as 1/2.
  bool ids_known = true;
  std::int32_t values[5] = {0, 0, 0, 0, 0};
  bool trait_known = true;
  bool trait_missing = false;
  float trait = 0.0f;
  bool continues_line = false;  // a further record of a line: pedscreen never reads it
  // The record's own family and individual, while the record is at hand.
  std::string_view family, individual;
  std::vector<Finding> slips;      // what pedscreen cannot read as meant
  const Naming* naming = nullptr;  // how the words name lines and people

  // "family 1, person 111: ", as far as the record tells; said only when a
  // message is shown.
  std::string lead() const;
  // A record pedscreen loses changes its screen unless it is known to have
  // no trait: then it enters neither N nor a pair, and its family's checks
  // are judged with it all the same.
  bool loss_matters() const { return !(ids_known && trait_known && trait_missing); }
};

// `words`: with the slips said, for a message that is shown; without, the
// meaning alone, for the many that are only counted.
Meaning meaning_of(const Record& record, float missing_code, bool words,
                   const Naming* naming = nullptr);

struct Judged {
  Severity severity;
  Topic topic;
  std::string text;
  Column column = Column::none;
};

// ", which has no trait ..." when losing the record leaves the screen alone.
std::string lost_without_change(const Meaning& meant);

// A finding of the reader that stands as a message of its own; the others
// are slips, said with pedscreen's read of the record.
std::optional<Judged> judge_finding(const Finding& finding, const Meaning& meant);

struct RecordVerdict {
  std::uint64_t resumes_at = 0;  // the line pedscreen's next read starts on
  Severity severity = Severity::error;
  Topic topic = Topic::value;
  bool found = false;            // pedscreen reads the record other than meant
  std::string text;              // what it does, when asked for
  Column column = Column::none;  // the value it is about, when asked for
  bool stops = false;
};
// `with_text`: say what pedscreen does, or only whether it reads as meant.
RecordVerdict judge_record(const PedscreenRead& read, const Meaning& meant,
                           std::uint64_t line, float missing_code, bool with_text);

struct HeaderVerdict {
  std::uint64_t resumes_at = 0;
  std::vector<std::pair<Severity, std::string>> messages;
  bool stops = false;
};
// `text`: the header's line as it stands in the file.
HeaderVerdict judge_header(const Header& header, const PedscreenRead& read,
                           std::uint64_t line, std::string_view text,
                           const Naming* naming = nullptr);

struct CapacityVerdict {
  bool past = false;
  std::string text;
};
CapacityVerdict judge_capacity(std::uint64_t records, std::uint64_t pairs);

std::string precision_text(const PrecisionLoss& loss);
std::vector<std::string> join_texts(const JoinSummary& join);

std::string counted(std::uint64_t n, const char* one, const char* many);
std::string number_text(double x);

}  // namespace prep
