// Reads a pedigree file as pedscreen-prep's one reader yields it and
// finds every place where pedscreen would read something else, or stop:
// record by record, streaming, with the families judged once the whole file
// is read.
#include "prep/checker/check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/report_layout.h"
#include "analysis/run_state.h"
#include "prep/checker/families.h"
#include "prep/checker/judgement.h"
#include "prep/checker/messages.h"
#include "prep/checker/pedscreen_read.h"
#include "prep/checker/trait.h"
#include "prep/read/ids.h"
#include "prep/read/naming.h"
#include "prep/read/table.h"
#include "prep/read/values.h"

namespace prep {
namespace {

// Widths of pedscreen's report: the family in the outlier list, the
// individual in the error lines.
namespace layout = report_layout;
// The bounds that keep_person checks against; finish() reports the first line outside them.
constexpr std::int64_t kWidestFamily = layout::largest_in_width(layout::kOutlierFamWidth);
constexpr std::int64_t kNarrowestFamily =
    layout::smallest_in_width(layout::kOutlierFamWidth);
constexpr std::int64_t kWidestId = layout::largest_in_width(layout::kErrorPersonWidth);
constexpr std::int64_t kNarrowestId =
    layout::smallest_in_width(layout::kErrorPersonWidth);

// run() makes the family book, checks the header, hands each record from table_.next to
// check_record, then calls finish(), which judges families, capacity, precision and missing codes
// and fills the report.
class Checker {
 public:
  // Members are set in declaration order, so text_ids_ is known before messages_ is built, and
  // text_naming_ already exists when messages_ takes its address. Ids are numbered only for input
  // read through convert when the caller gives no naming of its own.
  Checker(const CheckOptions& options, Table& table)
      : options_(options), table_(table),
        text_ids_(through_convert() && !options.naming ? TextIds::numbered
                                                       : TextIds::none),
        messages_(options.limit,
                  text_ids_ == TextIds::numbered ? &text_naming_ : options.naming,
                  options.advice),
        missing_code_(table.header().missing_code) {
    // The naming functions are filled in after construction, before any message is added.
    if (text_ids_ == TextIds::numbered) name_numbered_ids();
  }

  void run(CheckReport& report);

 private:
  // Index 0 is the table's current line, and higher indexes are peeked ahead without being taken,
  // so pedscreen's reads can look across lines.
  LineAt lines_from_current() {
    return [this](std::size_t k) -> const Line* {
      return k == 0 ? table_.current_line() : table_.lines().peek(k);
    };
  }
  // A .fam with a phenotype file is no file pedscreen reads: convert joins
  // the two, and the check judges what it joins.
  bool joined() const { return !options_.source.pheno.empty(); }
  // Nor is a linkage program's pedigree, whose columns its .dat names: the
  // check judges what convert writes from either.
  bool linkage() const { return !options_.source.dat.empty(); }
  bool through_convert() const { return joined() || linkage(); }
  // The input as the summary names it.
  std::string input_form() const;
  void check_header();
  void check_record(const Record& record);
  void compare_with_pedscreen(const Record& record, const Meaning& meant);
  void keep(const Record& record, const Meaning& meant);
  void keep_plain(const Record& record);
  void keep_numbered(const Record& record);
  void keep_person(const PersonRecord& person);
  void name_numbered_ids();
  void finish(CheckReport& report);
  void report_capacity(const FamilyTotals& totals);
  void report_precision();
  std::string summary(const FamilyTotals& totals) const;

  const CheckOptions& options_;
  Table& table_;
  // A file pedscreen reads only through convert is judged by its ids as
  // written (F12, 0104): each is numbered in order of first sight, as
  // convert numbers them, and named back as written in messages.
  enum class TextIds { none, numbered } text_ids_;
  // Keys come from id_key; a person's key is prefixed with its family number and a tab, so the
  // same person text in two families gets two numbers.
  std::unordered_map<std::string, std::int32_t> family_numbers_, person_numbers_;
  // The placeholder at index 0 makes numbering start at 1, which leaves 0 for an unknown parent.
  std::vector<std::string> family_texts_{""}, person_texts_{""};  // by number
  // A reusable buffer read by number() in keep_numbered; it must be assigned just before each
  // call.
  std::string key_;
  Naming text_naming_;
  Messages messages_;
  float missing_code_;
  // A record on an earlier line is reported as lost; lost_to_ names the line that took it.
  std::uint64_t pedscreen_resumes_at_ = 0;  // lines before it are taken by earlier reads
  std::uint64_t lost_to_ = 0;               // the line whose read took them
  std::uint64_t records_ = 0;
  // Records pedscreen loses that have no trait: the screen stays as it is.
  std::uint64_t lost_without_trait_ = 0;
  // 0 means no wide value has been seen yet.
  std::uint64_t wide_line_ = 0;
  bool past_capacity_ = false;
  // Made once the header is read, sized from the file; held by pointer, as an
  // optional of it trips the sanitizer build's uninitialised-use warning.
  std::unique_ptr<FamilyBook> families_;
  ReadWindow window_;  // the lines of a record as pedscreen's reader takes them
  TraitPrecision precision_;
  CommonCodes codes_;
};

// Header findings of kinds first_line_record and five_names are not reported here. For input read
// through convert, only the table's findings count, because pedscreen reads convert's output
// instead.
void Checker::check_header() {
  const Header& header = table_.header();
  for (const Finding& finding : header.findings)
    if (finding.kind != FindingKind::first_line_record &&
        finding.kind != FindingKind::five_names)
      messages_.add(finding.line, Severity::warning, Topic::header,
                    describe(finding, options_.naming));
  if (through_convert()) return;
  const std::uint64_t first = table_.current_line()->number;
  const PedscreenRead read = read_header_as_pedscreen(lines_from_current());
  const HeaderVerdict verdict =
      judge_header(header, read, first, table_.current_line()->text, options_.naming);
  // Records before resumes_at are reported as lost, and lost_to_ set to the header line makes them
  // read as "taken as the column names".
  pedscreen_resumes_at_ = verdict.resumes_at;
  lost_to_ = first;
  for (const auto& [severity, text] : verdict.messages)
    messages_.add(first, severity, Topic::header, text);
  if (verdict.stops) messages_.note_stop(first);
}

void Checker::compare_with_pedscreen(const Record& record, const Meaning& meant) {
  const PedscreenRead read = read_record_as_pedscreen(lines_from_current(), window_);
  // Judged once for what it is, and again with its slips and words if they
  // are shown.
  RecordVerdict verdict = judge_record(read, meant, record.line, missing_code_, false);
  if (verdict.found && messages_.shows(verdict.severity, verdict.topic))
    verdict = judge_record(read, meaning_of(record, missing_code_, true, options_.naming),
                           record.line, missing_code_, true);
  pedscreen_resumes_at_ = verdict.resumes_at;
  // When pedscreen's read takes lines past this record, the records on those lines are reported as
  // lost to this line.
  if (verdict.resumes_at > record.line + 1) lost_to_ = record.line;
  if (verdict.found)
    messages_.add(record.line, verdict.severity, verdict.topic, verdict.text,
                  verdict.column);
  if (verdict.stops) messages_.note_stop(record.line);
}

// A record is taken the fast way only when it is plain, lies on the current line alone, is not
// already taken by an earlier read, has no findings and its ids are not numbered.
void Checker::check_record(const Record& record) {
  const bool own_line =
      record.line == table_.current_line()->number && record.last_line == record.line;
  if (record.plain && own_line && record.line >= pedscreen_resumes_at_ &&
      record.findings.empty() && text_ids_ == TextIds::none) {
    keep_plain(record);
    return;
  }
  const Meaning meant = meaning_of(record, missing_code_, false, options_.naming);
  for (const Finding& finding : record.findings)
    if (const auto judged = judge_finding(finding, meant);
        judged && !judged->text.empty())
      messages_.add(finding.line, judged->severity, judged->topic, judged->text,
                    judged->column);
  // These records feed the summary's count of records lost without a trait.
  if (!through_convert() && !meant.loss_matters() &&
      (meant.continues_line || record.line < pedscreen_resumes_at_))
    ++lost_without_trait_;
  if (through_convert()) {
    // pedscreen reads only the converted file, a record to each line.
  } else if (record.line < pedscreen_resumes_at_) {
    messages_.add(record.line, meant.loss_matters() ? Severity::error : Severity::warning,
                  Topic::lost_record,
                  meant.lead() + "this record is lost: pedscreen takes " +
                      (record.line == lost_to_
                           ? std::string("it as the column names")
                           : "its first values as the end of " +
                                 line_name(options_.naming, lost_to_) + "'s record") +
                      lost_without_change(meant));
  } else if (own_line && !meant.continues_line) {
    // A record that continues a line, or spans several lines, is not compared with pedscreen's
    // read.
    compare_with_pedscreen(record, meant);
  } else if (record.last_line > record.line) {
    // Records up to this record's last line then count as taken by it.
    pedscreen_resumes_at_ = record.last_line + 1;
  }
  // Every record is kept, lost or not.
  keep(record, meant);
}

// Messages carry numbered ids; text_of reads the digits back as an index and returns the text as
// written ("3" gives person_texts_[3]), or the number itself when it is out of range.
void Checker::name_numbered_ids() {
  const auto text_of = [](const std::vector<std::string>& texts, std::string_view n) {
    std::size_t k = 0;
    for (char c : n) k = k * 10 + static_cast<std::size_t>(c - '0');
    return k < texts.size() ? texts[k] : std::string(n);
  };
  text_naming_.family = [this, text_of](std::string_view family) {
    return "family " + text_of(family_texts_, family);
  };
  text_naming_.person = [this, text_of](std::string_view family,
                                        std::string_view person) {
    return "family " + text_of(family_texts_, family) + ", person " +
           text_of(person_texts_, person);
  };
  text_naming_.id = [this, text_of](std::string_view, std::string_view person) {
    return text_of(person_texts_, person);
  };
}

// Records are counted before the usability check. Example: the first usable record with ids F12,
// 0104 and two unknown parents gives family 1, person 1, parents 0.
void Checker::keep_numbered(const Record& record) {
  ++records_;
  if (!record.usable) return;
  const auto number = [this](auto& numbers, auto& texts, std::string_view text) {
    // Only a first sighting adds an entry, numbered texts.size(), with its text stored at that
    // index, so numbers and texts stay in step.
    const auto [at, added] =
        numbers.emplace(key_, static_cast<std::int32_t>(texts.size()));
    if (added) texts.emplace_back(text);
    return at->second;
  };
  std::string scratch;
  key_.assign(id_key(record.text[kFamily], scratch));
  const std::int32_t fam = number(family_numbers_, family_texts_, record.text[kFamily]);
  std::int32_t persons[3] = {};
  for (int role = kIndividual; role <= kMother; ++role) {
    const std::string_view text = record.text[role];
    // An unknown parent is never numbered and keeps 0.
    if (role != kIndividual && id_of(text).unknown_parent()) continue;
    key_.assign(std::to_string(fam) + '\t');
    key_.append(id_key(text, scratch));
    persons[role - kIndividual] = number(person_numbers_, person_texts_, text);
  }
  // A trait counts only as a value that differs from the missing-value code.
  const bool has_trait =
      record.trait_state == TraitState::value && record.trait != missing_code_;
  keep_person({fam, persons[0], persons[1], persons[2], record.sex, record.line,
               has_trait, record.trait});
}

void Checker::keep(const Record& record, const Meaning& meant) {
  if (text_ids_ == TextIds::numbered) {
    keep_numbered(record);
    return;
  }
  ++records_;
  // Records whose ids are not all known are counted but never reach the family book.
  if (!meant.ids_known || !record.usable) return;
  const std::int32_t* v = meant.values;
  keep_person({v[0], v[1], v[2], v[3], v[4], record.line,
               meant.trait_known && !meant.trait_missing, meant.trait});
}

void Checker::keep_plain(const Record& record) {
  ++records_;
  const std::int32_t* ids = record.ids;
  keep_person({ids[0], ids[1], ids[2], ids[3], ids[4], record.line,
               record.trait_state == TraitState::value && record.trait != missing_code_,
               record.trait});
}

// Every kept person goes to the family book; only persons with a trait feed the precision and
// common-code tallies.
void Checker::keep_person(const PersonRecord& person) {
  families_->add(person);
  if (person.has_trait) {
    precision_.add(person.trait);
    codes_.add(person.trait);
  }
  // Only the first line with a value outside the printable widths is recorded.
  if (wide_line_ == 0 && (person.fam > kWidestFamily || person.fam < kNarrowestFamily ||
                          person.id > kWidestId || person.id < kNarrowestId))
    wide_line_ = person.line;
}

void Checker::run(CheckReport& report) {
  // The family book is made first, sized from the table's expected record count.
  families_ = std::make_unique<FamilyBook>(table_.expected_records());
  check_header();
  Record record;
  while (table_.next(record)) check_record(record);
  if (!table_.stopped().empty()) {
    if (table_.stop_line() == 0) {
      report.outcome = CheckReport::Outcome::cannot_read;
      report.error = options_.source.input + ": " + table_.stopped();
      report.status = 2;
      return;
    }
    messages_.add(table_.stop_line(), Severity::error, Topic::text,
                  table_.stopped() + "; the check stops here");
    messages_.note_stop(table_.stop_line());
  }
  finish(report);
  // Status is 1 when any error was found, otherwise 0.
  report.status = messages_.errors() > 0 ? 1 : 0;
}

void Checker::finish(CheckReport& report) {
  // Families are finished first: their totals feed the capacity verdict and the summary.
  const FamilyTotals totals =
      families_->finish(messages_, options_.source.unknown_sex_ok);
  if (records_ == 0 && messages_.errors() == 0)
    messages_.add(0, Severity::warning, Topic::header,
                  "the file holds no records after its header");
  // Capacity is judged before precision, because past_capacity_ decides whether precision is
  // reported.
  report_capacity(totals);
  if (wide_line_ != 0)
    messages_.add(wide_line_, Severity::warning, Topic::width,
                  "a family number outside " + std::to_string(kNarrowestFamily) + ".." +
                      std::to_string(kWidestFamily) + " or an individual outside " +
                      std::to_string(kNarrowestId) + ".." + std::to_string(kWidestId) +
                      " (first on this line) prints as asterisks in pedscreen's "
                      "outlier list or error lines");
  // Past a capacity the run to make is pedscreen-large's, whose sums are
  // extended: the 4-byte loss would not happen there.
  if (!past_capacity_) report_precision();
  // pedscreen is answered -9 at its missing-value prompt as a rule; a CSV or
  // TSV with no numeric missing code keeps its -9s as values, and that
  // answer would drop them.
  if (missing_code_ == analysis::MISSING_NONE && codes_.minus_nines() > 0 &&
      !options_.answers_missing_code)
    messages_.add(0, Severity::error, Topic::value,
                  counted(codes_.minus_nines(), "trait value is", "trait values are") +
                      " -9, which this " + shown_form(table_.header()) +
                      " keeps as measures; pedscreen, answered -9 at its prompt for "
                      "missing values, drops them. Give " +
                      missing_option(options_.naming) +
                      " -9 if they mark missing values; otherwise answer the code "
                      "pedscreen-prep convert names",
                  Column::trait);
  // describe() is handed a common_missing_code finding that carries these codes.
  const std::string codes = codes_.text();
  if (!codes.empty())
    messages_.add(0, Severity::warning, Topic::value,
                  describe(Finding{FindingKind::common_missing_code, 0, 0, 0, codes},
                           options_.naming),
                  Column::trait);
  if (joined()) {
    const JoinSummary& join = table_.join();
    for (const std::string& text : join_texts(join))
      messages_.add(0, join.matched == 0 ? Severity::error : Severity::warning,
                    Topic::value, text);
  }
  // The summary is made last, once every message is counted.
  report.taken_as_missing = table_.dropped();
  report.findings = messages_.findings();
  report.unshown = messages_.unshown();
  report.errors = messages_.errors();
  report.warnings = messages_.warnings();
  report.summary = summary(totals);
}

void Checker::report_capacity(const FamilyTotals& totals) {
  const CapacityVerdict verdict = judge_capacity(records_, totals.pairs_formed);
  past_capacity_ = verdict.past;
  if (verdict.past) messages_.add(0, Severity::error, Topic::capacity, verdict.text);
}

void Checker::report_precision() {
  if (const std::optional<PrecisionLoss> loss = precision_.loss())
    messages_.add(0, Severity::warning, Topic::precision, precision_text(*loss),
                  Column::trait);
}

std::string Checker::summary(const FamilyTotals& totals) const {
  // A linkage file's missing value is a word (x), which convert writes as
  // a code of its own.
  const std::vector<std::string>& spellings = table_.header().missing;
  // The missing value is named from the advice first, then the numeric code, then a linkage file's
  // first spelling.
  const std::string missing =
      !messages_.advice().missing.empty() ? messages_.advice().missing
      : missing_code_ != analysis::MISSING_NONE
          ? "missing value " + number_text(missing_code_)
      : linkage() && !spellings.empty() ? "missing value " + spellings[0]
                                        : "no missing value";
  // A .fam with a phenotype file is no file pedscreen reads: what is said is
  // of the file that convert joins from the two.
  const std::string pheno =
      joined() ? std::filesystem::path(options_.source.pheno).filename().string() : "";
  std::ostringstream out;
  if (messages_.errors() == 0) {
    if (joined())
      out << "all " << counted(records_, "record", "records") << " read as meant, "
          << with_commas(table_.join().matched) << " with a line in " << pheno;
    else if (linkage())
      out << "all " << counted(records_, "record", "records") << " read as meant";
    else if (lost_without_trait_ == 0)
      out << "pedscreen reads all " << counted(records_, "record", "records")
          << " as meant";
    else
      out << "pedscreen reads " << with_commas(records_ - lost_without_trait_) << " of "
          << counted(records_, "record", "records") << " as meant and loses "
          << with_commas(lost_without_trait_)
          << (lost_without_trait_ == 1 ? ", which has no trait and leaves"
                                       : ", which have no trait and leave")
          << " the screen as it is";
    out << " (" << counted(totals.families, "family", "families") << ", "
        << counted(totals.pairs_formed, "sib pair", "sib pairs") << ", " << missing
        << ")";
    if (messages_.warnings() > 0)
      out << "; " << counted(messages_.warnings(), "warning", "warnings");
    if (joined())
      out << ". pedscreen reads the file that pedscreen-prep convert joins from the two";
    if (linkage())
      out << ". pedscreen reads the file that pedscreen-prep convert writes from it";
    return out.str();
  }
  out << counted(messages_.errors(), "error", "errors");
  if (messages_.warnings() > 0)
    out << ", " << counted(messages_.warnings(), "warning", "warnings");
  out << " in " << with_commas(records_) << " records (" << input_form() << ", "
      << missing << "): ";
  const char* made = joined() ? "joined" : "converted";
  // A stop is named before a capacity error, and either one before the general verdict.
  if (messages_.first_stop() != 0)
    out << (through_convert()
                ? std::string("pedscreen would stop on the ") + made + " file, first for "
                : "pedscreen would stop, first for ")
        << line_name(options_.naming, messages_.first_stop());
  else if (past_capacity_)
    out << "pedscreen stops at its capacity";
  else
    out << (through_convert()
                ? std::string("pedscreen would not screen the ") + made + " file as meant"
                : "pedscreen reads this file other than it is meant");
  if (!through_convert() && !messages_.advice().mends.empty())
    out << "; " << messages_.advice().mends;
  return out.str();
}

std::string Checker::input_form() const {
  if (!messages_.advice().input.empty()) return messages_.advice().input;
  const auto file = [](const std::string& path) {
    return std::filesystem::path(path).filename().string();
  };
  if (joined())
    return std::string(form_name(table_.header().form)) + " with " +
           file(options_.source.pheno);
  if (linkage())
    return std::string(shown_form(table_.header())) + " with " +
           file(options_.source.dat);
  return shown_form(table_.header());
}

}  // namespace
}  // namespace prep

namespace prep {

CheckReport check_pedigree(const CheckOptions& options) {
  CheckReport report;
  Table table;
  std::string error;
  // Only an opened file reaches the Checker. An empty file is one error with status 1; a fault
  // with no current line cannot be read (status 2); a fault with a line is a bad header (status
  // 1); usage errors give status 2.
  switch (table.open(options.source, options.trait, false, error)) {
    case OpenStatus::ok:
      break;
    case OpenStatus::empty:
      report.findings.push_back(
          {Topic::text, 0, Column::none, Severity::error,
           "the file is empty or blank: pedscreen stops at once with \"End of file\""});
      report.errors = 1;
      report.summary = "1 error in 0 records: pedscreen would stop";
      report.status = 1;
      return report;
    case OpenStatus::fault:
      report.error = error;
      if (!table.current_line()) {
        report.outcome = CheckReport::Outcome::cannot_read;
        report.status = 2;
        return report;
      }
      // The file is there, but its header, or the phenotype file beside it,
      // cannot be read as meant.
      report.outcome = CheckReport::Outcome::bad_header;
      report.errors = 1;
      // The phenotype file is blamed when the error text begins with its path and a colon.
      report.summary =
          !options.source.pheno.empty() && error.rfind(options.source.pheno + ":", 0) == 0
              ? "1 error: the phenotype file cannot be read as meant; convert refuses it "
                "too"
              : "1 error: the header cannot be read; convert refuses the file too";
      report.status = 1;
      return report;
    case OpenStatus::usage:
      report.outcome = CheckReport::Outcome::usage;
      report.error = error;
      report.status = 2;
      return report;
  }
  Checker checker(options, table);
  checker.run(report);
  return report;
}

std::string check_lines(const CheckReport& report, const std::string& file) {
  using Outcome = CheckReport::Outcome;
  // These outcomes produce no lines; the caller reports report.error.
  if (report.outcome == Outcome::cannot_read || report.outcome == Outcome::usage)
    return "";
  std::string text;
  if (report.outcome == Outcome::bad_header) text += report.error + "\n";
  const auto line_of = [&file](std::uint64_t line) {
    return line == 0 ? file + ": " : file + ":" + std::to_string(line) + ": ";
  };
  // The values the screen goes without come first, so that no other kind of
  // finding buries them.
  if (report.taken_as_missing.count > 0)
    text += line_of(0) + "error: " + describe(report.taken_as_missing) +
            "; mend them, or convert and run screen without them\n";
  // A kind with more findings than were kept is one line: its count, its
  // first finding and the lines it spans.
  const auto collapsed = [&report](const CheckFinding& finding) {
    // A finding is collapsed when an unshown entry has its kind and severity.
    for (const UnshownFindings& unshown : report.unshown)
      if (unshown.kind == finding.kind && unshown.severity == finding.severity)
        return &unshown;
    return static_cast<const UnshownFindings*>(nullptr);
  };
  std::vector<const UnshownFindings*> said;
  for (const CheckFinding& finding : report.findings) {
    const UnshownFindings* unshown = collapsed(finding);
    if (!unshown) {
      text += line_of(finding.line) + severity_word(finding.severity) + ": " +
              finding.words + "\n";
      continue;
    }
    // Each collapsed kind is printed once, at its first kept finding.
    if (std::find(said.begin(), said.end(), unshown) != said.end()) continue;
    said.push_back(unshown);
    std::uint64_t kept = 0, last = unshown->last_line;
    for (const CheckFinding& other : report.findings)
      if (other.kind == finding.kind && other.severity == finding.severity) {
        ++kept;
        last = std::max(last, other.line);
      }
    text += line_of(finding.line) + severity_word(finding.severity) + ": " +
            kind_words(unshown->kind, kept + unshown->count) +
            (finding.line != 0 ? ", on lines " + std::to_string(finding.line) + " to " +
                                     std::to_string(last)
                               : std::string()) +
            "; --limit 0 lists them all; the first: " + finding.words + "\n";
  }
  // An unshown kind with no kept finding still gets a note at file level.
  for (const UnshownFindings& unshown : report.unshown)
    if (std::find(said.begin(), said.end(), &unshown) == said.end())
      text += line_of(0) + "note: " + unshown_words(unshown) + "\n";
  // The summary always ends the text.
  return text + line_of(0) + report.summary + "\n";
}

}  // namespace prep
