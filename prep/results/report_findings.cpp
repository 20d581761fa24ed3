// The findings of a pedscreen report that point at records: the outliers,
// or the structure error lines; and the key that leads each record back to
// the user's own file, line and ids.
#include "prep/results/report_findings.h"

#include <functional>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "analysis/outliers.h"
#include "analysis/report_layout.h"
#include "outlier_report/key_reader.h"

namespace prep {
namespace {

namespace layout = report_layout;

std::optional<long> number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

bool starts_with(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A structure error line taken apart at its fixed texts; the numbers stay as
// printed (a field of asterisks names no record).
struct ErrorLine {
  enum class Kind { none, sex_code, parent_role, duplicate } kind = Kind::none;
  std::string person;
  std::string first;   // the child's line, or the first of the two lines
  std::string second;  // the second of the two lines
};

// How a sex-code line and a parent-role line both begin; the person's
// number follows at once in the second.
constexpr std::string_view kSexErrorPerson = "Sex error: Person";

// The text before `separator`, trimmed, goes to `head`; `text` keeps what
// follows the separator.
bool cut(std::string_view& text, std::string_view separator, std::string& head) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  head = std::string(trimmed(text.substr(0, at)));
  text.remove_prefix(at + separator.size());
  return true;
}

ErrorLine take_apart(std::string_view line) {
  ErrorLine taken;
  std::string role;
  if (starts_with(line, layout::kDuplicateText)) {
    std::string_view rest = line.substr(layout::kDuplicateText.size());
    if (cut(rest, layout::kDuplicateMiddle, taken.person) &&
        cut(rest, layout::kDuplicateTail, taken.first)) {
      taken.second = std::string(trimmed(rest));
      taken.kind = ErrorLine::Kind::duplicate;
    }
  } else if (starts_with(line, kSexErrorPerson)) {
    std::string_view rest = line.substr(kSexErrorPerson.size());
    if (rest.find(layout::kSexCodeTail) != std::string_view::npos) {
      if (cut(rest, layout::kSexCodeTail, taken.person))
        taken.kind = ErrorLine::Kind::sex_code;
    } else if (cut(rest, " is ", taken.person) && cut(rest, " in line", role)) {
      taken.first = std::string(trimmed(rest));
      taken.kind = ErrorLine::Kind::parent_role;
    }
  }
  return taken;
}

}  // namespace

std::string describe(const KeyEntry& entry) {
  return entry.file + ":" + std::to_string(entry.line) + ": family " +
         entry.original_family + " individual " + entry.original_id;
}

bool read_key(const std::string& path, std::vector<KeyEntry>& entries,
              std::string& error) {
  entries.clear();
  return outlier_report::read_key_file(
      path,
      [&entries](const outlier_report::KeyRow& row) {
        entries.push_back(KeyEntry{static_cast<long>(row.fam_number),
                                   static_cast<long>(row.id_number),
                                   std::string(row.orig_fam), std::string(row.orig_id),
                                   std::string(row.file), static_cast<long>(row.line)});
        return std::string();
      },
      error);
}

namespace {

bool is_asterisks(std::string_view text) {
  return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

// The outliers pedscreen names from `pairs` with the threshold as given.
std::vector<analysis::OutlierEntry> named_from_pairs(
    const std::vector<analysis::SibPair>& pairs, long double threshold, float mean) {
  std::vector<analysis::OutlierEntry> named(2 * pairs.size() + 1);
  const std::int32_t count = analysis::name_outliers(
      pairs.data(), static_cast<std::int32_t>(pairs.size()), threshold, mean,
      named.data(), static_cast<std::int32_t>(named.size()));
  named.resize(static_cast<std::size_t>(count));
  return named;
}

// The printed list read with the families from `named` where it printed
// asterisks; false when a readable row or an individual does not match.
bool match_named(const std::vector<outlier_report::OutlierEntry>& printed,
                 const std::vector<analysis::OutlierEntry>& named,
                 std::vector<std::pair<long, long>>& outliers, long& restored) {
  if (named.size() != printed.size()) return false;
  outliers.clear();
  restored = 0;
  for (std::size_t k = 0; k < printed.size(); ++k) {
    const auto fam = number(printed[k].fam);
    const auto id = number(printed[k].id);
    if ((fam && *fam != named[k].fam) || (id && *id != named[k].id) ||
        (!id && !is_asterisks(printed[k].id)))
      return false;
    if (!fam || !id) ++restored;
    outliers.emplace_back(named[k].fam, named[k].id);
  }
  return true;
}

}  // namespace

bool outliers_by_number(const std::vector<outlier_report::OutlierEntry>& printed,
                        const std::vector<analysis::SibPair>& pairs, double threshold,
                        double mean, std::vector<std::pair<long, long>>& outliers,
                        long& restored, std::string& error) {
  outliers.clear();
  restored = 0;
  bool all_numbers = true;
  for (const auto& row : printed) {
    const auto fam = number(row.fam);
    const auto id = number(row.id);
    if (fam && id)
      outliers.emplace_back(*fam, *id);
    else
      all_numbers = false;
  }
  if (all_numbers) return true;
  // The report prints D2 and the threshold to four digits: a D2 printed equal
  // to the threshold may lie on either side of it, so both readings are tried.
  const long double printed_threshold = threshold;
  const long double below = std::nextafter(printed_threshold, -HUGE_VALL);
  for (const long double t : {printed_threshold, below})
    if (match_named(printed, named_from_pairs(pairs, t, static_cast<float>(mean)),
                    outliers, restored))
      return true;
  for (const auto& row : printed)
    if (!number(row.fam) || !number(row.id)) {
      error = "outlier row '" + row.fam + " " + row.id +
              "' cannot be led back to a family and an individual, not even through "
              "the pair table";
      break;
    }
  outliers.clear();
  return false;
}

namespace {

// A pair table row as pedscreen holds it, for naming the outliers again.
std::optional<analysis::SibPair> sib_pair(const outlier_report::PairRow& row) {
  const auto fam = number(row.fam), fa = number(row.fa), mo = number(row.mo),
             id_1 = number(row.id_1), id_2 = number(row.id_2);
  if (!fam || !fa || !mo || !id_1 || !id_2) return std::nullopt;
  return analysis::SibPair{
      static_cast<std::int32_t>(*fam),  static_cast<std::int32_t>(*fa),
      static_cast<std::int32_t>(*mo),   static_cast<std::int32_t>(*id_1),
      static_cast<std::int32_t>(*id_2), static_cast<float>(row.tr_1),
      static_cast<float>(row.tr_2),     static_cast<float>(row.d2)};
}

bool any_unreadable(const std::vector<outlier_report::OutlierEntry>& outliers) {
  return std::any_of(outliers.begin(), outliers.end(),
                     [](const auto& row) { return !number(row.fam) || !number(row.id); });
}

}  // namespace

namespace {

// The findings of a report that `read_rows` reads, each pair to its visitor.
bool take_findings(
    const std::function<bool(outlier_report::Report&, std::string&,
                             const outlier_report::PairVisitor&)>& read_rows,
    ReportFindings& findings, std::string& error) {
  findings = ReportFindings{};
  outlier_report::Report& report = findings.report;
  // The pairs are kept only when the outlier list needs them.
  std::vector<analysis::SibPair> pairs;
  std::optional<bool> keep_pairs;
  std::string reader_error;
  const bool complete =
      read_rows(report, reader_error, [&](const outlier_report::PairRow& row) {
        ++findings.pairs;
        if (outlier_report::is_flagged(row, report.threshold)) ++findings.flagged_pairs;
        if (!keep_pairs) keep_pairs = any_unreadable(report.outliers);
        if (*keep_pairs)
          if (const auto pair = sib_pair(row)) pairs.push_back(*pair);
      });
  if (report.kind == outlier_report::ReportKind::structure_errors) {
    findings.ending = ReportFindings::Ending::structure_errors;
    findings.error_lines = report.structure_errors;
    return true;
  }
  if (!complete) {
    if (report.input_file.empty() && report.missing_value.empty()) {
      error = reader_error;
      return false;
    }
    findings.incomplete_reason = reader_error;
    return true;
  }
  findings.ending = ReportFindings::Ending::screened;
  return outliers_by_number(report.outliers, pairs, report.threshold,
                            report.statistics.mean, findings.outliers,
                            findings.restored_families, error);
}

}  // namespace

bool read_findings(std::istream& in, ReportFindings& findings, std::string& error) {
  return take_findings(
      [&in](outlier_report::Report& report, std::string& reader_error,
            const outlier_report::PairVisitor& visit) {
        return outlier_report::read_report_stream(in, report, reader_error, visit);
      },
      findings, error);
}

bool findings_of(const outlier_report::Report& read, bool complete,
                 const std::string& read_error, ReportFindings& findings,
                 std::string& error) {
  return take_findings(
      [&](outlier_report::Report& report, std::string& reader_error,
          const outlier_report::PairVisitor& visit) {
        return outlier_report::reread_report(read, complete, read_error, report,
                                             reader_error, visit);
      },
      findings, error);
}

bool read_findings_file(const std::string& path, ReportFindings& findings,
                        std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The caller names the file, as it does for what the file holds.
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  return read_findings(in, findings, error);
}

RecordIndex::RecordIndex(const std::vector<KeyEntry>& key, const std::vector<int>& sexes)
    : key_(key), have_sexes_(sexes.size() == key.size()) {
  by_person_.reserve(key.size());
  for (std::size_t r = 0; r < key.size(); ++r) {
    by_person_.try_emplace(person_key(key[r].family, key[r].id), r);
    by_id_.emplace(key[r].id, r);
    if (have_sexes_ && sexes[r] != 1 && sexes[r] != 2) odd_sexes_.push_back(r);
  }
}

const KeyEntry* RecordIndex::row(const std::string& text) const {
  const auto r = number(text);
  return r && *r >= 1 && *r <= static_cast<long>(key_.size()) ? &key_[*r - 1] : nullptr;
}

std::vector<std::string> RecordIndex::records_named(const std::string& error_line) {
  const ErrorLine taken = take_apart(error_line);
  std::vector<std::string> named;
  if (taken.kind == ErrorLine::Kind::duplicate) {
    for (const std::string* line : {&taken.first, &taken.second})
      if (const KeyEntry* entry = row(*line)) named.push_back(describe(*entry));
  } else if (taken.kind == ErrorLine::Kind::parent_role) {
    const KeyEntry* child = row(taken.first);
    const auto person = number(taken.person);
    if (child && person) {
      const auto parent = by_person_.find(person_key(child->family, *person));
      if (parent != by_person_.end())
        named.push_back(describe(key_[parent->second]) + " (the parent)");
    }
    if (child) named.push_back(describe(*child) + " (the child)");
  } else if (taken.kind == ErrorLine::Kind::sex_code) {
    // Every record with a sex other than 1 or 2 gives one such line, in
    // record order: the k-th line is the k-th such record.
    const std::size_t k = sex_lines_seen_++;
    if (have_sexes_) {
      if (k < odd_sexes_.size()) named.push_back(describe(key_[odd_sexes_[k]]));
    } else if (const auto person = number(taken.person)) {
      std::vector<std::size_t> rows;
      const auto [first, last] = by_id_.equal_range(*person);
      for (auto it = first; it != last; ++it) rows.push_back(it->second);
      std::sort(rows.begin(), rows.end());
      for (const std::size_t r : rows)
        named.push_back(describe(key_[r]) + " (one of these)");
    }
  }
  return named;
}

}  // namespace prep
