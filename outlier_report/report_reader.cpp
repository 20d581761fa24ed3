/*
 * Parses a written outlier report by its fixed layout, in one pass and in the order the writer
 * prints it: header, then either the structure error lines or the outlier section, then
 * statistics, parameters and the pair table. Lines keeps a single line of look-ahead, so each
 * stage can peek at what comes next to choose a branch. Any mismatch throws ReportError with the
 * line number. read_report_stream catches it and turns it into `error` and a ReportKind; whatever
 * was read before the failure stays in the Report. Pair rows are either kept in the Report or
 * streamed to a visitor, so a large table need not be held in memory.
 */
#include "outlier_report/report_reader.h"
#include "outlier_report/text_stream.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

#include "analysis/report_layout.h"

namespace outlier_report {
namespace {

namespace layout = report_layout;

// A free-format line of the report: the writer's leading blank and the text.
std::string free_line(std::string_view text) {
  // The writer's lead is put in front so that comparisons match whole printed lines exactly.
  std::string line(layout::kFreeLead);
  line += text;
  return line;
}

// Thrown by every reading stage and caught only in read_report_stream, where its message becomes
// `error`.
struct ReportError {
  std::string message;
};

// Only blanks are trimmed: "  12 " gives "12", and a field of blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view without_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// An empty field is not asterisks, so it must fail elsewhere as unreadable.
bool is_asterisks(std::string_view text) {
  return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

// The words of a heading line, single-blank separated, for a layout-tolerant
// comparison of the fixed headings.
std::string words_of(std::string_view line) {
  std::string words;
  // Runs of blanks collapse to one, so "  FAM    ID " gives "FAM ID".
  for (std::size_t i = 0; i < line.size();) {
    const auto start = line.find_first_not_of(' ', i);
    if (start == std::string_view::npos) break;
    const auto end = std::min(line.find(' ', start), line.size());
    if (!words.empty()) words += ' ';
    words.append(line.substr(start, end - start));
    i = end;
  }
  return words;
}

// The report's lines, read one ahead: the line taken last stays valid until
// the next is taken, so a report of millions of pairs is never held whole.
class Lines {
 public:
  // The first line is read at construction, so at_end and peek are meaningful before any take.
  explicit Lines(std::istream& in) : in_(in) { advance(); }

  bool at_end() const { return !has_next_; }
  std::string_view peek() const { return at_end() ? std::string_view{} : next_; }

  // The swap moves the look-ahead into taken_ without copying. The returned view is invalidated by
  // the next take, because advance refills next_ with that buffer. taken_count_ becomes the
  // 1-based number of the line just taken.
  std::string_view take(std::string_view what) {
    if (at_end())
      throw ReportError{"ends before the pair table (expected " + std::string(what) +
                        ")"};
    taken_.swap(next_);
    ++taken_count_;
    advance();
    return taken_;
  }

  // Takes a line that must equal `expected`.
  void expect(std::string_view expected, std::string_view what) {
    if (take(what) != expected) fail("expected " + std::string(what));
  }

  std::string_view take_width(std::size_t width, std::string_view what) {
    const auto line = take(what);
    // A fixed-column line must have exactly the writer's width once its carriage return is gone; a
    // shorter or longer line fails.
    if (line.size() != width) fail("expected " + std::string(what));
    return line;
  }

  // Names the line taken last, which is the one that failed the check.
  [[noreturn]] void fail(const std::string& message) const {
    throw ReportError{"line " + std::to_string(taken_count_) + ": " + message};
  }

 private:
  void advance() {
    has_next_ = static_cast<bool>(std::getline(in_, next_));
    // Strips the carriage return of CRLF text so that width and equality checks ignore it.
    if (has_next_ && !next_.empty() && next_.back() == '\r') next_.pop_back();
  }

  std::istream& in_;
  std::string taken_, next_;
  bool has_next_ = false;
  std::size_t taken_count_ = 0;
};

// Accepts an integer with an optional minus sign, or asterisks for an identifier too wide to
// print. An empty or blank field fails. The result is the trimmed text as printed.
std::string identifier(const Lines& lines, std::string_view field) {
  const auto text = trimmed(field);
  auto digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  const bool is_integer =
      !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
  if (!is_integer && !is_asterisks(text))
    lines.fail("unreadable identifier \"" + std::string(text) + "\"");
  return std::string(text);
}

double real(const Lines& lines, std::string_view field) {
  const auto value = read_real_field(field);
  // fail throws, so `*value` is reached only when a value exists.
  if (!value) lines.fail("unreadable number \"" + std::string(trimmed(field)) + "\"");
  return *value;
}

// Heading words of a column-laid heading line, as the writer lays them out.
template <std::size_t N>
std::string heading_words(const std::array<std::string_view, N>& headings) {
  std::string words;
  for (const auto heading : headings) {
    if (!words.empty()) words += ' ';
    words += trimmed(heading);
  }
  return words;
}

void read_header(Lines& lines, Report& report) {
  if (lines.at_end()) throw ReportError{"is empty"};
  // The notice is only peeked at, so it is recognised before the INPUT FILE check would reject it
  // as a foreign file.
  if (lines.peek() == free_line(layout::kFailureNotice)) {
    throw ReportError{
        "holds only pedscreen's failure notice: the run ended before the pedigree file was read"};
  }
  const std::string input_label = free_line(layout::kInputFileLabel);
  const auto input = lines.take("the INPUT FILE line");
  if (!input.starts_with(input_label))
    lines.fail("not a pedscreen report (no INPUT FILE line)");
  report.input_file = without_trailing_blanks(input.substr(input_label.size()));
  const std::string missing_label = free_line(layout::kMissingValueLabel);
  const auto missing = lines.take("the MISSING VALUE line");
  if (!missing.starts_with(missing_label)) lines.fail("expected the MISSING VALUE line");
  report.missing_value = trimmed(missing.substr(missing_label.size()));
  // The header always ends in an empty line; reading it here lets read_outlier_section start at
  // the section itself.
  lines.expect("", "an empty line after the header");
}

bool is_structure_error(std::string_view line) {
  return std::any_of(layout::kStructureErrorStarts.begin(),
                     layout::kStructureErrorStarts.end(),
                     [&](std::string_view start) { return line.starts_with(start); });
}

// A run that found structure errors stops after listing them: the lines
// are kept as printed for a reader that shows them.
void read_structure_errors(Lines& lines, Report& report) {
  // Error lines run up to the first empty line, and after them only empty lines may follow.
  while (!lines.at_end() && !lines.peek().empty()) {
    const auto line = lines.take("");
    if (!is_structure_error(line)) lines.fail("expected a pedigree structure error line");
    report.structure_errors.emplace_back(line);
  }
  while (!lines.at_end()) {
    if (!lines.take("").empty()) lines.fail("unexpected text after the structure errors");
  }
  // The kind is set before throwing, so read_report_stream keeps structure_errors instead of
  // marking the report unusable.
  report.kind = ReportKind::structure_errors;
  throw ReportError{"lists pedigree structure errors, so there is no pair table"};
}

void read_outlier_section(Lines& lines, Report& report) {
  // At end of input right after the header, the run stopped before the outlier section.
  if (lines.at_end()) {
    throw ReportError{
        "holds only the header lines: the run stopped at a capacity limit, so there is no pair table"};
  }
  // read_structure_errors always throws, so the branches below see only reports without structure
  // errors.
  if (is_structure_error(lines.peek())) read_structure_errors(lines, report);
  // Outlier rows follow the title until an empty line; each row is a fam column then an id column
  // of fixed widths.
  if (lines.peek() == free_line(layout::kOutliersFound)) {
    lines.take("the outlier list");
    while (!lines.at_end() && !lines.peek().empty()) {
      const auto row = lines.take_width(
          layout::kOutlierFamWidth + layout::kOutlierIdWidth, "an outlier row (fam, id)");
      report.outliers.push_back(
          {identifier(lines, row.substr(0, layout::kOutlierFamWidth)),
           identifier(lines, row.substr(layout::kOutlierFamWidth))});
    }
  } else {
    // Without an outlier list the section must be the no-outliers line itself.
    lines.expect(free_line(layout::kNoOutliers), "the outlier section");
  }
  lines.expect("", "an empty line after the outlier section");
  lines.expect(free_line(layout::kRule), "the rule of equals signs");
}

void read_statistics(Lines& lines, Report& report) {
  lines.expect("", "an empty line before the statistics");
  lines.expect(free_line(layout::kStatisticsTitle), "the statistics title");
  const auto heading =
      lines.take_width(layout::kStatisticsHeadingWidth, "the statistics heading");
  // Headings are compared by words, so blanks inside the fixed width do not have to match the
  // writer's padding exactly.
  if (words_of(heading) != heading_words(layout::kStatisticsHeadings))
    lines.fail("expected the statistics heading");

  const auto row = lines.take_width(layout::kStatisticsLineWidth, "the statistics line");
  auto& statistics = report.statistics;
  statistics.trait_name = without_trailing_blanks(row.substr(0, layout::kTraitNameWidth));
  const auto n = trimmed(row.substr(layout::kTraitNameWidth, layout::kCountWidth));
  std::int64_t count = 0;
  // N must parse as a whole field; asterisks leave `n` empty, and anything else fails.
  const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), count);
  if (error == std::errc{} && end == n.data() + n.size()) {
    statistics.n = count;
  } else if (!is_asterisks(n)) {
    lines.fail("unreadable N \"" + std::string(n) + "\"");
  }
  // Targets in printed column order, after the trait name and N.
  double* const values[] = {&statistics.min, &statistics.max, &statistics.mean,
                            &statistics.var, &statistics.sib_corr};
  constexpr std::size_t first = layout::kTraitNameWidth + layout::kCountWidth;
  // Field i starts at first + pitch * i: Min at `first`, Max at first + pitch, and so on up to
  // SibCorr at first + 4 * pitch.
  constexpr std::size_t pitch = layout::kStatisticWidth + layout::kStatisticGap;
  // `printed` receives N and then the five values, six entries in the report's order.
  statistics.printed.emplace_back(n);
  for (std::size_t i = 0; i < 5; ++i) {
    const auto field = row.substr(first + pitch * i, layout::kStatisticWidth);
    *values[i] = real(lines, field);
    statistics.printed.emplace_back(trimmed(field));
  }
}

void read_parameters(Lines& lines, Report& report) {
  lines.expect("", "an empty line before the parameters");
  lines.expect(free_line(layout::kParametersTitle), "the parameters title");
  const std::pair<std::string_view, double*> parameters[] = {
      {layout::kExpectedLabel, &report.expected_d2},
      {layout::kSdLabel, &report.sd_d2},
      {layout::kThresholdLabel, &report.threshold},
  };
  // The three parameter lines come in this fixed order; each is the label followed by a number
  // field, at a fixed total width.
  for (const auto& [label, value] : parameters) {
    const auto line =
        lines.take_width(layout::kParameterLabelWidth + layout::kParameterWidth, label);
    if (!line.starts_with(label)) lines.fail("expected the line " + std::string(label));
    *value = real(lines, line.substr(label.size()));
    // The whole line is kept as printed for readers that show it unchanged.
    report.d2_lines.emplace_back(line);
  }
}

void read_pair_table(Lines& lines, Report& report, const PairVisitor& visit) {
  lines.expect("", "an empty line before the pair table");
  const auto heading = lines.take_width(layout::kPairLineWidth, "the pair table heading");
  if (words_of(heading) != heading_words(layout::kPairHeadings))
    lines.fail("expected the pair table heading");
  // The five identifier columns each take `id` characters; tr_1 starts at 5*id, tr_2 at 5*id +
  // trait, and D2 at 5*id + 2*trait.
  constexpr std::size_t id = layout::kPairIdWidth, trait = layout::kPairTraitWidth;
  while (!lines.at_end() && !lines.peek().empty()) {
    const auto row = lines.take_width(layout::kPairLineWidth, "a pair table row");
    PairRow pair;
    std::string* const ids[] = {&pair.fam, &pair.fa, &pair.mo, &pair.id_1, &pair.id_2};
    for (std::size_t i = 0; i < 5; ++i)
      *ids[i] = identifier(lines, row.substr(id * i, id));
    pair.tr_1 = real(lines, row.substr(5 * id, trait));
    pair.tr_2 = real(lines, row.substr(5 * id + trait, trait));
    pair.d2 = real(lines, row.substr(5 * id + 2 * trait, layout::kPairD2Width));
    // With a visitor each row is handed over and dropped, so `report.pairs` stays empty.
    if (visit)
      visit(pair);
    else
      report.pairs.push_back(std::move(pair));
  }
  // Blank lines may trail the table; nothing else may.
  while (!lines.at_end()) {
    if (!lines.take("").empty()) lines.fail("unexpected text after the pair table");
  }
}

}  // namespace

// The comparison is strict, and a NaN D2 compares false, so NaN pairs are never flagged.
bool is_flagged(const PairRow& pair, double threshold) { return pair.d2 > threshold; }

std::optional<double> read_real_field(std::string_view field) {
  const auto text = trimmed(field);
  // A field too narrow for its number is printed as asterisks: the value is
  // lost, so it reads as NaN like any other value that cannot be placed.
  if (text == "NaN" || is_asterisks(text))
    return std::numeric_limits<double>::quiet_NaN();
  if (text == "+Inf" || text == "Inf") return std::numeric_limits<double>::infinity();
  if (text == "-Inf") return -std::numeric_limits<double>::infinity();
  // from_chars takes the printed forms (-0.1234E+04, 12.5000, .5000) but
  // also its own spellings of NaN and infinity, which pedscreen never writes.
  if (text.empty() || !((text.back() >= '0' && text.back() <= '9') || text.back() == '.'))
    return std::nullopt;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole trimmed field must be consumed: "1.2 3" stops at the blank and is refused.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool read_report_stream(std::istream& in, Report& report, std::string& error,
                        const PairVisitor& visit) {
  // Resetting first keeps fields from a previous use of `report` out of this result. On failure,
  // fields read before it remain.
  report = Report{};
  Lines lines(in);
  try {
    read_header(lines, report);
    read_outlier_section(lines, report);
    read_statistics(lines, report);
    read_parameters(lines, report);
    read_pair_table(lines, report, visit);
  } catch (const ReportError& failure) {
    error = failure.message;
    // Only read_structure_errors sets a kind before throwing; every other failure leaves the
    // report unusable.
    if (report.kind != ReportKind::structure_errors) report.kind = ReportKind::unusable;
    return false;
  }
  report.kind = ReportKind::complete;
  return true;
}

bool read_report(std::string_view text, Report& report, std::string& error) {
  // The stream reads `text` in place; `text` outlives it because reading finishes within this
  // call.
  TextStream in(text);
  return read_report_stream(in, report, error);
}

bool reread_report(const Report& read, bool complete, const std::string& read_error,
                   Report& report, std::string& error, const PairVisitor& visit) {
  // Everything before the pair table is known to a reader as it reaches
  // the first pair; the pairs themselves are not copied.
  report = Report{read.kind,
                  read.input_file,
                  read.missing_value,
                  read.structure_errors,
                  read.outliers,
                  read.statistics,
                  read.expected_d2,
                  read.sd_d2,
                  read.threshold,
                  read.d2_lines,
                  {}};
  // `visit` must be set, since calling an empty std::function throws.
  for (const PairRow& row : read.pairs) visit(row);
  if (!complete) error = read_error;
  return complete;
}

bool read_report_file(const std::string& path, Report& report, std::string& error,
                      const PairVisitor& visit) {
  report = Report{};
  std::ifstream in(path, std::ios::binary);
  std::error_code failed;
  // The directory check comes first, so a directory reports "is a directory" and not whatever the
  // stream's failure would give. A failed status query only makes the check false.
  if (std::filesystem::is_directory(path, failed)) {
    error = std::make_error_code(std::errc::is_a_directory).message();
    return false;
  }
  if (!in) {
    // The open failure leaves its reason in errno.
    error = std::strerror(errno);
    return false;
  }
  return read_report_stream(in, report, error, visit);
}

}  // namespace outlier_report
