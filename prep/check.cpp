// Reads a pedigree file as a person means it and reports every place where
// pedscreen would read something else, or stop: line by line, streaming,
// with the families judged once the whole file is read.
#include "prep/check.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "analysis/run_state.h"
#include "prep/check_families.h"
#include "prep/check_fields.h"
#include "prep/check_lines.h"
#include "prep/check_meaning.h"
#include "prep/check_messages.h"
#include "prep/check_pedscreen_read.h"
#include "prep/check_plain_line.h"
#include "prep/check_trait.h"

namespace prep {
namespace {

// The build of pedscreen with raised capacities.
constexpr std::uint64_t kLargeRecords = 10'000'000;
// These are used only in finish(). A file over pedscreen's ND or NPAR, but within both of these
// limits, is pointed to pedscreen-large.
constexpr std::uint64_t kLargePairs = 20'000'000;

// Widths of pedscreen's report: the family in the outlier list (i5), the
// individual in the error lines (i6).
constexpr std::int32_t kWidestFamily = 99999, kNarrowestFamily = -9999;
// These are the widest values an i5 or i6 field can print: five or six digits, or a minus sign
// with one digit fewer. keep_record notes the first line that goes past them.
constexpr std::int32_t kWidestId = 999999, kNarrowestId = -99999;

// Puts a comma before each digit that leaves a multiple of three digits to its right. For 1234567
// the seven digits get commas before k=1 and k=4, giving 1,234,567.
std::string with_commas(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
    out.push_back(digits[k]);
  }
  return out;
}

// The singular is used only for exactly 1, so 0 reads as "0 records".
std::string counted(std::uint64_t n, const char* one, const char* many) {
  return with_commas(n) + " " + (n == 1 ? one : many);
}

// Seven significant digits in the default format, so a float such as 0.1f prints as 0.1 and not as
// its full binary expansion.
std::string number_text(double x) {
  std::ostringstream out;
  out.precision(7);
  out << x;
  return out.str();
}

// A trait value as pedscreen would take it. NaN gets an explanation of what it does to the
// figures, in place of a number.
std::string value_text(float x) {
  if (std::isnan(x))
    return "NaN, which turns Mean, Var and every figure after them into NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  return number_text(x);
}

// Checks one file in one pass. run() feeds it the header and then each data line, and finish()
// judges the families, writes every message and prints the summary. pedscreen_resumes_at_ and
// lost_to_ carry state from one line to the next, so that lines swallowed by an earlier multi-line
// read are reported as lost and not compared.
class Checker {
 public:
  // options_ and out_ are held by reference, so both must outlive the checker. The message store
  // is capped by options.limit.
  Checker(const CheckOptions& options, float missing_code, std::ostream& out)
      : options_(options), missing_code_(missing_code), out_(out),
        messages_(options.limit) {}

  int run(int fd, std::ostream& err);
  // The size of a regular file, which sizes the buffer and the tables.
  void expect_bytes(std::uint64_t bytes) {
    // This must be called before run(), or run() makes an unsized FamilyBook. Since a record takes
    // at least 12 bytes, a 1,200-byte file holds at most 100 records.
    file_bytes_ = bytes;
    // The shortest record line, "1 1 0 0 1 1", has 12 bytes.
    families_.emplace(bytes / 12);
  }

 private:
  bool text_is_sound(const Line& line, bool& stop);
  void check_header(const Line& header);
  void check_data_line(const Line& line, bool& stop);
  bool plain_record(const Line& line);
  void compare_with_pedscreen(const Line& line, const Meaning& meant);
  void keep(const Line& line, const Meaning& meant);
  void keep_record(std::uint64_t line, const std::int32_t* values, bool has_value,
                   float trait);
  void finish();
  // Index 0 is the line being checked, and k > 0 is the k-th line after it, peeked but not
  // consumed, so pedscreen's reads can run across lines. This is valid only while run() has
  // reader_ and current_ set.
  LineAt lines_from_current() {
    return [this](std::size_t k) -> const Line* {
      return k == 0 ? current_ : reader_->peek(k);
    };
  }

  const CheckOptions& options_;
  float missing_code_;
  std::ostream& out_;
  Messages messages_;
  // Points to the LineReader local to run(), and stays null outside it.
  LineReader* reader_ = nullptr;
  // UINT64_MAX stands for an unknown size, and is passed to LineReader as it is.
  std::uint64_t file_bytes_ = UINT64_MAX;
  const Line* current_ = nullptr;

  // These defaults hold until check_header sets them from the first non-blank line.
  Separator separator_ = Separator::blanks;
  std::size_t header_fields_ = 6;
  std::uint64_t pedscreen_resumes_at_ = 0;  // lines before it are taken by earlier reads
  std::uint64_t lost_to_ = 0;               // the line whose read took them
  std::uint64_t records_ = 0;
  // 0 means no such line has been found. finish() warns only when this is nonzero.
  std::uint64_t wide_line_ = 0;
  // Scratch space that split_fields fills in check_header.
  std::vector<std::string_view> fields_;
  std::optional<FamilyBook> families_;  // made once the file's size is known
  // Collects every trait kept as present, so that finish() can estimate what pedscreen's 4-byte
  // sums do to Var.
  TraitPrecision precision_;
};

// NUL bytes end the check (this is not a text file); invalid UTF-8 and very
// long lines are reported.
bool Checker::text_is_sound(const Line& line, bool& stop) {
  // A NUL byte sets stop, which ends run()'s loop, and note_stop records where pedscreen stops.
  // The column is 1-based: a NUL as the first byte is column 1. Invalid UTF-8 and a truncated line
  // only warn, and the line is still checked.
  stop = false;
  const void* nul = std::memchr(line.text.data(), '\0', line.text.size());
  if (nul) {
    const auto column = static_cast<const char*>(nul) - line.text.data() + 1;
    messages_.add(line.number, Severity::error, Topic::text,
                  "column " + std::to_string(column) +
                      ": a NUL byte: this is not a text file; the check stops here");
    messages_.note_stop(line.number);
    stop = true;
    return false;
  }
  std::size_t at = 0;
  if (!valid_utf8(line.text, at))
    messages_.add(
        line.number, Severity::warning, Topic::text,
        "column " + std::to_string(at + 1) + ": a byte that is not valid UTF-8");
  if (line.truncated)
    messages_.add(line.number, Severity::warning, Topic::text,
                  "column " + std::to_string(kKeptLineBytes + 1) + ": the line is " +
                      with_commas(line.length) + " bytes long; only its first " +
                      with_commas(kKeptLineBytes) + " are checked");
  return true;
}

// Joins the slips as "a; b" and returns an empty string for none, which lets callers test for
// emptiness.
std::string joined_slips(const Meaning& meant) {
  std::string text;
  for (const std::string& slip : meant.slips) text += (text.empty() ? "" : "; ") + slip;
  return text;
}

// Reads the record starting at this line as pedscreen would, perhaps going on into later lines,
// and reports where that reading departs from what the line means. pedscreen_resumes_at_ first
// moves to the next line and moves further only when a successful read took later lines.
void Checker::compare_with_pedscreen(const Line& line, const Meaning& meant) {
  const PedscreenRead read = read_record_as_pedscreen(lines_from_current());
  const std::uint64_t last = line.number + read.lines_used - 1;
  std::string text = meant.who.empty() ? std::string() : meant.who + ": ";
  const std::string slips = joined_slips(meant);
  if (!slips.empty()) text += slips + "; ";
  pedscreen_resumes_at_ = line.number + 1;
  // A runaway read is reported before its status is looked at, and pedscreen_resumes_at_ stays at
  // the next line, so the following lines are still compared as records of their own.
  if (read.runaway) {
    messages_.add(
        line.number, Severity::error, Topic::lost_record,
        text + "pedscreen reads this record on past line " + std::to_string(last));
    return;
  }
  switch (read.status) {
    case PedscreenRead::Status::error:
      text += last == line.number ? "pedscreen stops here"
                                  : "pedscreen takes the rest of this record from line " +
                                        std::to_string(last) + " and stops there";
      text += " (" + read.message + ": the " + item_column(read.failed_item) + ")";
      messages_.add(line.number, Severity::error, Topic::value, text);
      // The stop is recorded for the summary. Reading carries on, so later lines are still
      // checked.
      messages_.note_stop(line.number);
      return;
    case PedscreenRead::Status::end_of_file:
      messages_.add(line.number, Severity::error, Topic::lost_record,
                    text +
                        "pedscreen drops this record without a word: the file ends "
                        "before its sixth value");
      return;
    case PedscreenRead::Status::ok:
      break;
  }
  if (last > line.number) {
    pedscreen_resumes_at_ = last + 1;
    lost_to_ = line.number;
    messages_.add(line.number, Severity::error, Topic::lost_record,
                  text + "pedscreen reads this record on into line " +
                      std::to_string(last) + " and takes its trait as " +
                      value_text(read.trait));
    return;
  }
  // One line: does pedscreen take what the line means?
  std::string differences;
  auto differ = [&](const std::string& what) {
    differences += (differences.empty() ? "" : ", ") + what;
  };
  // The five integer columns are compared only when the line's ids are known. A value pedscreen
  // never gets stays 0.
  for (int k = 0; k < 5; ++k) {
    if (read.value_missing[k])
      differ("gets no " + std::string(item_column(k + 1)) + " and keeps 0");
    else if (meant.ids_known && read.values[k] != meant.values[k])
      differ("reads the " + std::string(item_column(k + 1)) + " as " +
             std::to_string(read.values[k]));
  }
  // The trait is compared through the missing code. With code -9, a line meant as missing and read
  // as -9 agrees, while a read of -9 for a meant value of 3 differs.
  const bool read_missing = read.trait == missing_code_;
  if (read.value_missing[5]) {
    differ("gets no trait and keeps 0");
  } else if (meant.trait_known &&
             (meant.trait_missing ? !read_missing
                                  : (read_missing || read.trait != meant.trait))) {
    differ(read_missing ? "reads the trait as missing"
                        : "reads the trait as " + value_text(read.trait));
  }
  // When the line's meaning is unknown, pedscreen's reading is always reported as a difference, so
  // a record nobody meant never passes without a message.
  if (differences.empty() && (!meant.ids_known || !meant.trait_known)) {
    // pedscreen reads a record here, but not one the line can mean.
    std::string values;
    for (int k = 0; k < 5; ++k) values += std::to_string(read.values[k]) + " ";
    differ("reads it as " + values + value_text(read.trait));
  }
  if (!differences.empty()) {
    messages_.add(line.number, Severity::error, Topic::value,
                  text + "pedscreen " + differences);
    return;
  }
  // Extra fields warn only when their count differs from the header's. If the header and the lines
  // both have 8 fields, there is no warning.
  if (meant.field_count > 6 && meant.field_count != header_fields_) {
    messages_.add(line.number, Severity::warning, Topic::field_count,
                  meant.who + ": " + std::to_string(meant.field_count) +
                      " fields; pedscreen reads the first six and ignores the rest");
  }
}

// A line of six plain numbers between blanks (and perhaps more fields after
// them), which pedscreen reads exactly as written: taken without the
// machinery above.
bool Checker::plain_record(const Line& line) {
  // Truncated lines, and anything read_plain_record rejects, go to the full check in
  // check_data_line.
  if (line.truncated) return false;
  std::int32_t values[5];
  float trait = 0.0f;
  std::size_t count = 0;
  if (!read_plain_record(line.text, values, trait, count)) return false;
  // The same field-count rule as in compare_with_pedscreen, with the family and person taken from
  // the values read.
  if (count > 6 && count != header_fields_)
    messages_.add(line.number, Severity::warning, Topic::field_count,
                  "family " + std::to_string(values[0]) + ", person " +
                      std::to_string(values[1]) + ": " + std::to_string(count) +
                      " fields; pedscreen reads the first six and ignores the rest");
  keep_record(line.number, values, true, trait);
  return true;
}

// Counts the record and adds it to the family book. The trait counts as present only when a value
// was read and it differs from the missing code. Only the first line with an over-wide family or
// individual is remembered.
void Checker::keep_record(std::uint64_t line, const std::int32_t* values, bool has_value,
                          float trait) {
  ++records_;
  PersonRecord record;
  record.fam = values[0];
  record.id = values[1];
  record.fa = values[2];
  record.mo = values[3];
  record.sex = values[4];
  record.line = line;
  record.has_trait = has_value && trait != missing_code_;
  families_->add(record);
  if (record.has_trait) precision_.add(trait);
  if (wide_line_ == 0 && (record.fam > kWidestFamily || record.fam < kNarrowestFamily ||
                          record.id > kWidestId || record.id < kNarrowestId))
    wide_line_ = line;
}

void Checker::keep(const Line& line, const Meaning& meant) {
  // A line whose ids are unknown still counts toward records_, and so toward the capacity check,
  // but joins no family.
  if (!meant.ids_known) {
    ++records_;
    return;
  }
  keep_record(line.number, meant.values, meant.trait_known && !meant.trait_missing,
              meant.trait);
}

void Checker::check_data_line(const Line& line, bool& stop) {
  // The fast path is taken only outside lines swallowed by an earlier read, and only with blank
  // separators. Every other line gets the full meaning and comparison.
  if (line.number >= pedscreen_resumes_at_ && separator_ == Separator::blanks &&
      plain_record(line))
    return;
  if (!text_is_sound(line, stop)) return;
  Meaning meant = line_meaning(line.text, line.dropped_fields, separator_, header_fields_,
                               missing_code_);
  // Blank lines return before keep(), so they are not counted as records.
  if (meant.field_count == 0) return;  // a blank line: nobody's record
  // A line inside an earlier read's span is reported as lost to line lost_to_, and not compared,
  // but it is still kept.
  if (line.number < pedscreen_resumes_at_) {
    messages_.add(
        line.number, Severity::error, Topic::lost_record,
        (meant.who.empty() ? std::string() : meant.who + ": ") +
            "this record is lost: pedscreen takes its first values as the end of "
            "line " +
            std::to_string(lost_to_) + "'s record");
  } else {
    compare_with_pedscreen(line, meant);
  }
  keep(line, meant);
}

void Checker::check_header(const Line& header) {
  // The header's separator is used for every later line, and the reader is told its byte too.
  separator_ = separator_of(header.text);
  reader_->set_separator(separator_byte(separator_));
  std::size_t count = split_fields(header.text, separator_, 8, fields_);
  // A truncated header adds back its dropped fields, so the count describes the whole line.
  if (header.truncated) count += header.dropped_fields;
  header_fields_ = count;
  // pedscreen reads six names, perhaps across lines. The lines through last belong to the header,
  // and later lost lines name the header as the line that took them.
  const PedscreenRead read = read_header_as_pedscreen(lines_from_current());
  const std::uint64_t last = header.number + read.lines_used - 1;
  pedscreen_resumes_at_ = last + 1;
  lost_to_ = header.number;

  // A record, not names: parents, sex and trait are numbers or missing
  // (the ids may be text, as in a PLINK .fam).
  bool looks_like_data = count >= 6 && fields_.size() >= 6;
  for (std::size_t k = 2; k < 6 && looks_like_data; ++k) {
    std::int32_t v = 0;
    float x = 0.0f;
    bool q = false;
    const std::string_view text = unquoted(fields_[k], q);
    looks_like_data = parse_integer(text, v) == IntegerText::integer ||
                      is_missing_spelling(text) || (k == 4 && sex_from_word(text, v)) ||
                      (k == 5 && (parse_real(text, x) || parse_decimal_comma(text, x)));
  }
  // Semicolons are reported, but the header check goes on.
  if (separator_ == Separator::semicolon)
    messages_.add(
        header.number, Severity::error, Topic::header,
        "the fields are separated by semicolons, which pedscreen reads as part of a "
        "value; pedscreen-prep convert reads such a file");
  // After an end of file or a read error in the header, the remaining header checks are skipped.
  // run() still reads any lines that follow.
  if (read.status == PedscreenRead::Status::end_of_file) {
    messages_.add(
        header.number, Severity::error, Topic::header,
        "the file ends before pedscreen has read six column names; it stops with "
        "\"End of file\"");
    messages_.note_stop(header.number);
    return;
  }
  if (read.status == PedscreenRead::Status::error) {
    messages_.add(header.number, Severity::error, Topic::header,
                  "pedscreen cannot read the header (" + read.message + ") and stops");
    messages_.note_stop(header.number);
    return;
  }
  std::string trait_name = read.trait_name;
  while (!trait_name.empty() && trait_name.back() == ' ') trait_name.pop_back();
  if (looks_like_data) {
    messages_.add(
        header.number, Severity::error, Topic::header,
        "the first line looks like a record, not a header naming the six columns; "
        "pedscreen takes its values as the column names and loses this record. Add "
        "a header line such as FAMID ID FATHER MOTHER SEX TRAIT");
    // The line is taken as a record, so the field count falls back to 6 and the line is kept and
    // counted like the records after it.
    header_fields_ = 6;
    Meaning meant = line_meaning(header.text, header.dropped_fields, separator_,
                                 header_fields_, missing_code_);
    keep(header, meant);
  } else if (count < 6) {
    std::string text = "the header names " + std::to_string(count) +
                       " columns where pedscreen reads six names";
    // The message is an error only when the read goes on into a later line. A short header that
    // stays on its own line only warns.
    if (last > header.number)
      text += ": it takes the rest from line " + std::to_string(last) +
              " and loses the record there (the trait is then named " +
              quoted(trait_name) + ")";
    messages_.add(header.number,
                  last > header.number ? Severity::error : Severity::warning,
                  Topic::header, text);
  } else if (last > header.number || read.runaway) {
    messages_.add(header.number, Severity::error, Topic::header,
                  "a quote in the header is not closed on its line: pedscreen reads the "
                  "name on into line " +
                      std::to_string(last) + " and loses the records there");
  } else if (count > 6) {
    messages_.add(header.number, Severity::warning, Topic::header,
                  "the header names " + std::to_string(count) +
                      " columns; pedscreen takes the sixth, " + quoted(trait_name) +
                      ", as the trait and ignores the rest");
  }
}

void Checker::finish() {
  // The families are judged first so that their messages join the rest. A "no records" warning
  // appears only when nothing else has failed.
  const FamilyTotals totals = families_->finish(messages_);
  if (records_ == 0 && messages_.errors() == 0)
    messages_.add(0, Severity::warning, Topic::header,
                  "the file holds no records after its header");
  const std::uint64_t nd = static_cast<std::uint64_t>(analysis::ND);
  const std::uint64_t npar = static_cast<std::uint64_t>(analysis::NPAR);
  const bool too_many_records = records_ > nd;
  const bool too_many_pairs = totals.pairs_formed > npar;
  if (too_many_records || too_many_pairs) {
    std::string text;
    if (too_many_records)
      text = with_commas(records_) + " records: pedscreen holds at most " +
             with_commas(nd) + " and stops (\"Increase parameter ND and recompile !\")";
    if (too_many_pairs)
      text += (text.empty() ? "" : "; ") + with_commas(totals.pairs_formed) +
              " sib pairs: pedscreen holds at most " + with_commas(npar) +
              " and stops (\"Increase parameter NPAR and recompile !\")";
    // pedscreen-large is suggested only when the file fits both of its limits. Otherwise the
    // advice is to split the families.
    if (records_ <= kLargeRecords && totals.pairs_formed <= kLargePairs)
      text += ". Run pedscreen-large instead, the same program with room for " +
              with_commas(kLargeRecords) + " records and " + with_commas(kLargePairs) +
              " pairs";
    else
      text += ". That is more than even pedscreen-large holds (" +
              with_commas(kLargeRecords) + " records, " + with_commas(kLargePairs) +
              " pairs): screen the families in parts";
    messages_.add(0, Severity::error, Topic::capacity, text);
  }
  if (wide_line_ != 0)
    messages_.add(
        wide_line_, Severity::warning, Topic::width,
        "a family number outside -9999..99999 or an individual outside "
        "-99999..999999 (first on this line) prints as asterisks in pedscreen's "
        "outlier list or error lines");
  // Past a capacity the run to make is pedscreen-large's, whose sums are
  // extended: the 4-byte loss would not happen there.
  const std::optional<PrecisionLoss> loss =
      too_many_records || too_many_pairs ? std::nullopt : precision_.loss();
  if (loss) {
    std::string text =
        "the trait's mean, " + number_text(loss->mean) +
        ", is large against its spread (SD " + number_text(loss->sd) +
        "): pedscreen sums the values in 4-byte reals and will report Var " +
        number_text(loss->reported_var) + " where the values give " +
        number_text(loss->true_var);
    // The percentage is given only for a finite Var, at two significant digits, so 3.456 prints as
    // 3.5.
    if (std::isfinite(loss->reported_var)) {
      std::ostringstream percent;
      percent.precision(2);
      percent << 100.0 * std::fabs(loss->reported_var - loss->true_var) / loss->true_var;
      text += " (" + percent.str() + "% off)";
    }
    text += ", and E(D2) and the outlier threshold move with it";
    // A shift is offered only when there is one and it helps.
    if (loss->shift != 0.0f && loss->shift_helps)
      text += ". Subtract a constant near the mean from every trait value, for example " +
              number_text(loss->shift) + ": Var then comes out as " +
              number_text(loss->shifted_var);
    messages_.add(0, Severity::warning, Topic::precision, text);
  }

  messages_.write(out_, options_.path);
  out_ << options_.path << ": ";
  // The missing code is named the way the user spelled it in options_.missing.
  const std::string missing = missing_code_ == analysis::MISSING_NONE
                                  ? "no missing value"
                                  : "missing value " + options_.missing;
  // The summary for a file with no errors ends here. Any warnings are only counted.
  if (messages_.errors() == 0) {
    out_ << "pedscreen reads all " << counted(records_, "record", "records")
         << " as meant (" << counted(totals.families, "family", "families") << ", "
         << counted(totals.pairs_formed, "sib pair", "sib pairs") << ", " << missing
         << ")";
    if (messages_.warnings() > 0)
      out_ << "; " << messages_.warnings()
           << (messages_.warnings() == 1 ? " warning" : " warnings");
    out_ << '\n';
    return;
  }
  out_ << messages_.errors() << (messages_.errors() == 1 ? " error" : " errors");
  if (messages_.warnings() > 0)
    out_ << ", " << messages_.warnings()
         << (messages_.warnings() == 1 ? " warning" : " warnings");
  out_ << " in " << with_commas(records_) << " records (" << missing << "): ";
  // The first stop comes first in the summary, then capacity, then plain misreading.
  if (messages_.first_stop() != 0)
    out_ << "pedscreen would stop, first for line " << messages_.first_stop();
  else if (too_many_records || too_many_pairs)
    out_ << "pedscreen stops at its capacity";
  else
    out_ << "pedscreen reads this file other than it is meant";
  out_ << "; pedscreen-prep convert mends what is only spelling\n";
}

// Returns 2 when the file cannot be read, 1 when there are errors, and 0 otherwise. Blank lines
// before the header are passed over.
int Checker::run(int fd, std::ostream& err) {
  // Left unsized when expect_bytes was never called.
  if (!families_) families_.emplace();  // a stream of unknown size
  LineReader reader(fd, file_bytes_);
  reader_ = &reader;
  const Line* line = nullptr;
  bool stop = false;
  // Blank lines before the header are passed over, by pedscreen too.
  while ((line = reader.next()) != nullptr) {
    current_ = line;
    // A line of only blanks, tabs or carriage returns is skipped. The first line with anything
    // else is the header.
    if (line->text.find_first_not_of(" \t\r") != std::string_view::npos) break;
  }
  if (reader.failed()) {
    err << "pedscreen-prep check: cannot read " << options_.path << ": " << reader.error()
        << '\n';
    return 2;
  }
  if (!line) {
    messages_.add(
        0, Severity::error, Topic::header,
        "the file is empty or blank: pedscreen stops at once with \"End of file\"");
    messages_.note_stop(1);
    finish();
    return 1;
  }
  // The header is checked only if its text is sound. A NUL in it sets stop, so the loop below
  // never runs.
  if (text_is_sound(*line, stop)) check_header(*line);
  while (!stop && (line = reader.next()) != nullptr) {
    current_ = line;
    if (line->number < pedscreen_resumes_at_ && line->number != 0) {
      // Lines the header read took.
      if (line->text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    }
    check_data_line(*line, stop);
  }
  if (reader.failed()) {
    err << "pedscreen-prep check: cannot read " << options_.path << ": " << reader.error()
        << '\n';
    return 2;
  }
  finish();
  return messages_.errors() > 0 ? 1 : 0;
}

}  // namespace
}  // namespace prep

// Any of the four spellings of "no" means there is no missing code, and anything else must parse
// as a real number. Usage, open and read failures return 2.
int run_check(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  float missing_code = analysis::MISSING_NONE;
  const std::string& answer = options.missing;
  if (!(answer == "no" || answer == "NO" || answer == "No" || answer == "none")) {
    if (!prep::parse_real(answer, missing_code)) {
      err << "pedscreen-prep check: --missing takes a number or \"no\", not \"" << answer
          << "\"\n";
      return 2;
    }
  }
  const int fd = ::open(options.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err << "pedscreen-prep check: cannot open " << options.path << ": "
        << std::strerror(errno) << '\n';
    return 2;
  }
  struct stat info {};
  // If fstat fails, info stays zeroed and matches neither test, so the file is checked as a stream
  // of unknown size.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    err << "pedscreen-prep check: " << options.path << " is a directory\n";
    return 2;
  }
  prep::Checker checker(options, missing_code, out);
  // Only a regular file's size is used to size the buffer and the tables.
  if (S_ISREG(info.st_mode))
    checker.expect_bytes(static_cast<std::uint64_t>(info.st_size));
  const int status = checker.run(fd, err);
  ::close(fd);
  return status;
}

int run_check(const std::string& path, std::ostream& out, std::ostream& err) {
  // All options keep their defaults except the path.
  CheckOptions options;
  options.path = path;
  return run_check(options, out, err);
}
