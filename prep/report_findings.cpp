// The findings of a pedscreen report that point at records: the outliers,
// or the structure error lines; and the key that leads each record back to
// the user's own file, line and ids.
#include "prep/report_findings.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "analysis/report_layout.h"
#include "prep/read/rows.h"

namespace prep {
namespace {

namespace layout = report_layout;

// Leading spaces are skipped, since right-aligned columns are padded with them, but trailing ones
// are not. So "  12" gives 12, while "12 ", "" and a field of asterisks give nothing.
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

// Only spaces are trimmed here, never tabs.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A structure error line taken apart at its fixed texts; the numbers stay as
// printed (a field of asterisks names no record).
struct ErrorLine {
  // `none` is left when the line matches none of the shapes below.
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
  // The first occurrence of the separator is taken.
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
    // A duplicate line is the fixed start, then the person, the middle text, the first line
    // number, the tail text and the second line number.
    std::string_view rest = line.substr(layout::kDuplicateText.size());
    if (cut(rest, layout::kDuplicateMiddle, taken.person) &&
        cut(rest, layout::kDuplicateTail, taken.first)) {
      taken.second = std::string(trimmed(rest));
      taken.kind = ErrorLine::Kind::duplicate;
    }
  } else if (starts_with(line, kSexErrorPerson)) {
    std::string_view rest = line.substr(kSexErrorPerson.size());
    // A sex-code line carries its tail text somewhere after the person. Any other line with this
    // start is read as "<person> is <role> in line <child's line>". The role is parsed only to
    // pass over it.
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

// The output has the form "FILE:LINE: family F individual I", built from the key's own texts.
std::string describe(const KeyEntry& entry) {
  return entry.file + ":" + std::to_string(entry.line) + ": family " +
         entry.original_family + " individual " + entry.original_id;
}

bool read_key(const std::string& path, std::vector<KeyEntry>& entries,
              std::string& error) {
  entries.clear();
  const std::vector<std::string> expected = {"fam",     "id",   "orig_fam",
                                             "orig_id", "file", "line"};
  // The first row must be exactly the six column names, in this order, or the read stops.
  bool header = true;
  std::string fault;
  const bool read = for_each_row(
      path, Separator::tab,
      [&](std::uint64_t line_number, const std::vector<Field>& fields) {
        if (header) {
          header = false;
          bool same = fields.size() == expected.size();
          for (std::size_t k = 0; same && k < fields.size(); ++k)
            same = fields[k].text == expected[k];
          if (!same) fault = path + ": not a key written by pedscreen-prep convert";
          return same;
        }
        // Each check runs only if the one before it passed. A row without six fields, or whose
        // fam, id or line is not a number, stops the read at that row. The original ids and the
        // file name are kept as text.
        const auto fam = fields.size() == 6 ? number(fields[0].text) : std::nullopt;
        const auto id = fam ? number(fields[1].text) : std::nullopt;
        const auto line = id ? number(fields[5].text) : std::nullopt;
        if (!line) {
          fault = path + ":" + std::to_string(line_number) + ": not a line of a key";
          return false;
        }
        entries.push_back(KeyEntry{*fam, *id, std::string(fields[2].text),
                                   std::string(fields[3].text),
                                   std::string(fields[4].text), *line});
        return true;
      },
      error);
  // A file with no rows at all never clears `header` and is rejected the same way.
  if (read && header) fault = path + ": not a key written by pedscreen-prep convert";
  // A fault found here replaces whatever `error` for_each_row left.
  if (!fault.empty()) error = fault;
  return read && fault.empty();
}

bool read_findings(const std::string& report, ReportFindings& findings,
                   std::string& error) {
  // Findings are reset first, so nothing from an earlier report carries over.
  findings = ReportFindings{};
  std::istringstream lines(report);
  std::string line;
  if (!std::getline(lines, line) ||
      !starts_with(trimmed(line), trimmed(layout::kInputFileLabel))) {
    error = "not a pedscreen report (no INPUT FILE line)";
    return false;
  }
  bool in_outliers = false;
  while (std::getline(lines, line)) {
    const std::string_view text = trimmed(line);
    if (in_outliers) {
      // A blank line ends the outlier list, and the report counts as screened.
      if (text.empty()) {
        findings.ending = ReportFindings::Ending::screened;
        return true;
      }
      // The family in its columns, then the individual in its own.
      constexpr std::size_t fam_width = layout::kOutlierFamWidth;
      // An outlier row must be exactly the two column widths long. The family is read from the
      // first columns and the id from the rest, with their padding spaces skipped.
      const auto fam = line.size() == fam_width + layout::kOutlierIdWidth
                           ? number(std::string_view(line).substr(0, fam_width))
                           : std::nullopt;
      const auto id =
          fam ? number(std::string_view(line).substr(fam_width)) : std::nullopt;
      if (!id) {
        error = "outlier row '" + line +
                "' cannot be read back to a family and an individual";
        return false;
      }
      findings.outliers.emplace_back(*fam, *id);
    } else if (text == layout::kOutliersFound) {
      in_outliers = true;
    } else if (text == layout::kNoOutliers) {
      findings.ending = ReportFindings::Ending::screened;
      return true;
    } else if (std::any_of(
                   layout::kStructureErrorStarts.begin(),
                   layout::kStructureErrorStarts.end(),
                   [&](std::string_view start) { return starts_with(line, start); })) {
      findings.error_lines.push_back(line);
      findings.ending = ReportFindings::Ending::structure_errors;
    }
  }
  // A report that ends inside the outlier list, with no blank line, still counts as screened. A
  // report with neither a list nor error lines stays incomplete.
  if (in_outliers) findings.ending = ReportFindings::Ending::screened;
  return true;
}

std::vector<std::string> records_named(const std::string& error_line,
                                       const std::vector<KeyEntry>& key,
                                       const std::vector<int>& sexes,
                                       long& sex_lines_seen) {
  const ErrorLine taken = take_apart(error_line);
  std::vector<std::string> named;
  // The text is read as a 1-based record number, so record r is key[r-1]. Zero, a number past the
  // key, or asterisks give no record.
  auto row = [&](const std::string& text) -> const KeyEntry* {
    const auto r = number(text);
    return r && *r >= 1 && *r <= static_cast<long>(key.size()) ? &key[*r - 1] : nullptr;
  };
  if (taken.kind == ErrorLine::Kind::duplicate) {
    // Each of the two lines that resolves to a record is named; one that does not is skipped.
    for (const std::string* line : {&taken.first, &taken.second})
      if (const KeyEntry* entry = row(*line)) named.push_back(describe(*entry));
  } else if (taken.kind == ErrorLine::Kind::parent_role) {
    // The parent is looked up by the person's id within the child's family, taking the first
    // match. It is listed before the child.
    const KeyEntry* child = row(taken.first);
    const auto person = number(taken.person);
    if (child && person)
      for (const KeyEntry& entry : key)
        if (entry.family == child->family && entry.id == *person) {
          named.push_back(describe(entry) + " (the parent)");
          break;
        }
    if (child) named.push_back(describe(*child) + " (the child)");
  } else if (taken.kind == ErrorLine::Kind::sex_code) {
    // Every record with a sex other than 1 or 2 gives one such line, in
    // record order: the k-th line is the k-th such record.
    const long k = sex_lines_seen++;
    // The sex codes count only when there is one for each key entry. Otherwise every record with
    // the person's id, in any family, is listed.
    if (sexes.size() == key.size()) {
      long seen = 0;
      for (std::size_t r = 0; r < sexes.size(); ++r)
        if (sexes[r] != 1 && sexes[r] != 2 && seen++ == k) {
          named.push_back(describe(key[r]));
          break;
        }
    } else if (const auto person = number(taken.person)) {
      for (const KeyEntry& entry : key)
        if (entry.id == *person) named.push_back(describe(entry) + " (one of these)");
    }
  }
  return named;
}

}  // namespace prep
