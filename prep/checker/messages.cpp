// Collecting a check's findings and giving them in line order.
#include "prep/checker/messages.h"

#include <algorithm>

#include "prep/read/findings.h"

namespace prep {

namespace {

// Gives the plural phrase a count is put before; count_of_topics, and any value outside the enum,
// falls through to the plain "problems".
const char* topic_words(Topic topic) {
  switch (topic) {
    case Topic::text:
      return "problems with the file's bytes";
    case Topic::header:
      return "header problems";
    case Topic::field_count:
      return "lines with a wrong number of fields";
    case Topic::value:
      return "values pedscreen cannot read as meant";
    case Topic::lost_record:
      return "records read across lines";
    case Topic::sex:
      return "sex codes other than 1 or 2";
    case Topic::role:
      return "parents of the wrong sex";
    case Topic::duplicate:
      return "persons listed twice";
    case Topic::absent_parent:
      return "parents not in their family";
    case Topic::split_family:
      return "families in more than one block";
    case Topic::capacity:
      return "capacity problems";
    case Topic::precision:
      return "precision problems";
    case Topic::width:
      return "numbers too wide for the report";
    case Topic::count_of_topics:
      break;
  }
  return "problems";
}

}  // namespace

// An Advice whose sex function is empty says the bare code, so code 0 reads "sex 0".
std::string sex_words(const Advice& advice, std::uint64_t line, int code) {
  return advice.sex ? advice.sex(line, code) : "sex " + std::to_string(code);
}

const char* severity_word(Severity severity) {
  return severity == Severity::error ? "error" : "warning";
}

std::string kind_words(Topic topic, std::uint64_t count) {
  return with_commas(count) + " " + topic_words(topic);
}

std::string unshown_words(const UnshownFindings& unshown) {
  std::string words = std::to_string(unshown.count) + " more " +
                      topic_words(unshown.kind) +
                      (unshown.severity == Severity::error ? " (errors)" : " (warnings)");
  if (unshown.first_line != 0)
    words += ", on lines " + std::to_string(unshown.first_line) + " to " +
             std::to_string(unshown.last_line);
  return words + "; --limit 0 lists them all";
}

// Every message counts toward the error or warning total, whether it is kept or only counted. Each
// topic and severity has its own quota, and a limit of 0 keeps all. The kept entry stores
// kept_.size() as its arrival number, which findings() uses to break ties.
void Messages::add(std::uint64_t line, Severity severity, Topic topic, std::string text,
                   Column column) {
  (severity == Severity::error ? errors_ : warnings_) += 1;
  const auto t = static_cast<int>(topic);
  const int s = severity == Severity::error ? 0 : 1;
  if (limit_ == 0 || kept_per_topic_[t][s] < limit_) {
    ++kept_per_topic_[t][s];
    kept_.push_back({line, kept_.size(), severity, topic, column, std::move(text)});
    return;
  }
  Skipped& skipped = skipped_[t][s];
  if (skipped.count == 0 || line < skipped.first_line) skipped.first_line = line;
  if (line > skipped.last_line) skipped.last_line = line;
  ++skipped.count;
}

// Sorts pointers to the kept entries, leaving kept_ itself in arrival order.
std::vector<CheckFinding> Messages::findings() const {
  std::vector<const Kept*> order;
  order.reserve(kept_.size());
  for (const Kept& kept : kept_) order.push_back(&kept);
  // Line order; the whole file's messages last; otherwise the order found.
  std::sort(order.begin(), order.end(), [](const Kept* a, const Kept* b) {
    const std::uint64_t la = a->line == 0 ? UINT64_MAX : a->line;
    const std::uint64_t lb = b->line == 0 ? UINT64_MAX : b->line;
    return la != lb ? la < lb : a->order < b->order;
  });
  std::vector<CheckFinding> found;
  found.reserve(order.size());
  for (const Kept* kept : order)
    found.push_back({kept->topic, kept->line, kept->column, kept->severity, kept->text});
  return found;
}

// The counts come topic by topic in enum order, errors before warnings within each topic.
std::vector<UnshownFindings> Messages::unshown() const {
  std::vector<UnshownFindings> counted;
  for (int t = 0; t < static_cast<int>(Topic::count_of_topics); ++t)
    for (int s = 0; s < 2; ++s) {
      const Skipped& skipped = skipped_[t][s];
      if (skipped.count == 0) continue;
      counted.push_back({static_cast<Topic>(t),
                         s == 0 ? Severity::error : Severity::warning, skipped.count,
                         skipped.first_line, skipped.last_line});
    }
  return counted;
}

}  // namespace prep
