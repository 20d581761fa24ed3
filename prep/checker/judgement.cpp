// check's judgement of what the one reader yields.
#include "prep/checker/judgement.h"

#include <cmath>
#include <sstream>

#include "analysis/programs.h"
#include "analysis/run_state.h"
#include "prep/read/ids.h"
#include "prep/read/roles.h"
#include "prep/read/values.h"

namespace prep {
namespace {

// The same program with raised capacities.
constexpr auto kLargeRecords =
    static_cast<std::uint64_t>(analysis::kPedscreenLarge.capacity.records);
// The large build's capacities, against which judge_capacity decides whether pedscreen-large can
// take the file.
constexpr auto kLargePairs =
    static_cast<std::uint64_t>(analysis::kPedscreenLarge.capacity.pairs);

// The column of the first of the values that `items` marks (bit k: item
// k), the trait first, then the sex, the parents and the ids: a message
// about several values is filed under the one that matters most to the
// screen.
Column column_of(unsigned items) {
  // Bits are tried as trait (5), sex (4), father (2), mother (3), individual (1) and family (0).
  // The first set bit k gives the Column whose value is k + 1. For example, items with bits 0 and
  // 3 give Column value 4.
  static const int kOrder[] = {5, 4, 2, 3, 1, 0};
  for (int k : kOrder)
    if (items & (1u << k)) return static_cast<Column>(k + 1);
  // With no bit from 0 to 5 set, the message has no column.
  return Column::none;
}

const char* column_name(int item) { return role_name(item); }

// NaN is spelt out with its effect on the screen's figures. Infinities are named, and other values
// get the 7 significant digits of number_text.
std::string value_text(float x) {
  if (std::isnan(x))
    return "NaN, which turns Mean, Var and every figure after them into NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  return number_text(x);
}

// The five integers as a person means them.
void read_ids(const Record& record, bool words, Meaning& meant) {
  // Inlined, so that the many records judged without words pay nothing here.
  const auto slip = [&](FindingKind kind, int k, std::string_view text)
      __attribute__((always_inline)) {
    // The column index goes into the finding's number field, which slip_items later reads back as
    // the item bit.
    if (words) meant.slips.push_back({kind, 0, std::uint64_t(k), 0, std::string(text)});
  };
  // A quoted id is flagged but still parsed from the text as given.
  for (int k = 0; k < 5; ++k) {
    const std::string_view text = record.text[k];
    if (record.quoted[k]) slip(FindingKind::quoted_value, k, text);
    const Id id = id_of(text);
    // Father, mother and sex written as a missing spelling mean 0, that is, not known. A missing
    // spelling for the family or individual instead reaches the text case below and makes the ids
    // unknown.
    if (k >= 2 && id.kind == IdKind::missing) {
      slip(FindingKind::missing_spelling, k, text);
      meant.values[k] = 0;
      continue;
    }
    meant.values[k] = id.value;
    switch (id.kind) {
      case IdKind::number:
        break;
      // The out-of-range value is still stored, but ids_known turns false, so differences does not
      // compare the ids.
      case IdKind::too_large:
        slip(FindingKind::id_out_of_range, k, text);
        meant.ids_known = false;
        break;
      case IdKind::missing:
      case IdKind::text:
        // A sex given as a recognised word takes the code that sex_code returns. Any other text in
        // any of the five columns makes the ids unknown.
        if (k == 4 && sex_code(text)) {
          slip(FindingKind::sex_word, 4, text);
          meant.values[k] = *sex_code(text);
        } else {
          slip(FindingKind::id_not_integer, k, text);
          meant.ids_known = false;
        }
        break;
    }
  }
}

// A record with no trait field is simply missing, with no further slips. Otherwise a quoted trait
// is flagged and its read value kept.
void read_trait(const Record& record, float missing_code, bool words, Meaning& meant) {
  const auto slip = [&](FindingKind kind, std::string_view text) {
    if (words) meant.slips.push_back({kind, 0, 5, 0, std::string(text)});
  };
  const std::string_view text = record.text[kTrait];
  for (const Finding& finding : record.findings)
    if (finding.kind == FindingKind::no_trait_field) {
      meant.trait_missing = true;
      return;
    }
  if (record.quoted[kTrait]) slip(FindingKind::quoted_value, text);
  meant.trait = record.trait;
  switch (record.trait_state) {
    case TraitState::missing:
      meant.trait_missing = true;
      // Only text that is itself a missing spelling gets a slip.
      if (is_missing_spelling(text)) slip(FindingKind::missing_spelling, text);
      break;
    case TraitState::value:
      // A number is missing only when it equals missing_code exactly. A comma in its text is
      // flagged as a decimal comma even though a value was read.
      meant.trait_missing = record.trait == missing_code;
      if (text.find(',') != std::string_view::npos)
        slip(FindingKind::decimal_comma, text);
      break;
    // A trait that is not a number, or not finite, leaves the trait's meaning unknown.
    case TraitState::not_number:
    case TraitState::not_finite:
      meant.trait_known = false;
      break;
  }
}

}  // namespace

// Names the person when both ids are present, the family or the individual when only one is. An
// empty lead adds no ": ".
std::string Meaning::lead() const {
  std::string who;
  if (!family.empty() && !individual.empty())
    who = person_name(naming, shown(family), shown(individual));
  else if (!family.empty())
    who = family_name(naming, shown(family));
  else if (!individual.empty())
    who = "person " + shown(individual);
  return who.empty() ? who : who + ": ";
}

// Fills naming and the two ids first, because judge_finding builds lead() from them. The
// reservation assumes at most two slips per value: a quote and one more.
Meaning meaning_of(const Record& record, float missing_code, bool words,
                   const Naming* naming) {
  Meaning meant;
  meant.naming = naming;
  meant.family = record.text[kFamily];
  meant.individual = record.text[kIndividual];
  if (words) meant.slips.reserve(2 * (kTrait + 1));  // two a value at most, as a rule
  for (const Finding& finding : record.findings) {
    if (finding.kind == FindingKind::records_on_one_line) meant.continues_line = true;
    // Findings that judge_finding returns nothing for become slips, said within the record's own
    // verdict.
    if (words && !judge_finding(finding, meant)) meant.slips.push_back(finding);
  }
  // An unusable record leaves both ids and trait unknown and is not read further.
  if (!record.usable) {
    meant.ids_known = meant.trait_known = false;
    return meant;
  }
  read_ids(record, words, meant);
  read_trait(record, missing_code, words, meant);
  return meant;
}

// Adds a clause saying the loss leaves the screen unchanged whenever loss_matters is false.
std::string lost_without_change(const Meaning& meant) {
  return meant.loss_matters() ? ""
                              : ", which has no trait and leaves the screen as it is";
}

// Findings judged on their own come back with a severity and topic, and nullopt marks a slip.
// sex_unknown comes back with empty text because the family judgement reports it.
std::optional<Judged> judge_finding(const Finding& finding, const Meaning& meant) {
  const std::string text = describe(finding, meant.naming);
  switch (finding.kind) {
    case FindingKind::invalid_utf8:
    case FindingKind::long_line:
      return Judged{Severity::warning, Topic::text, text};
    case FindingKind::extra_fields:
      return Judged{Severity::warning, Topic::field_count,
                    meant.lead() + std::to_string(finding.number) +
                        " fields; pedscreen reads the first six and ignores the rest"};
    case FindingKind::commas_between:
      return Judged{Severity::warning, Topic::field_count,
                    meant.lead() + text + ", and pedscreen reads them as meant"};
    case FindingKind::record_over_lines:
      return Judged{Severity::warning, Topic::lost_record,
                    meant.lead() + text + ", and pedscreen reads it on there as meant"};
    case FindingKind::records_on_one_line:
      // Losing a record is an error only when loss_matters holds, and otherwise a warning.
      return Judged{
          meant.loss_matters() ? Severity::error : Severity::warning, Topic::lost_record,
          meant.lead() + text + ": pedscreen reads the first and loses this one" +
              lost_without_change(meant)};
    case FindingKind::trait_not_finite:
      return Judged{Severity::error, Topic::value, meant.lead() + text, Column::trait};
    case FindingKind::no_phenotype:
      return Judged{Severity::warning, Topic::value, meant.lead() + text, Column::trait};
    case FindingKind::sex_unknown:
      return Judged{Severity::warning, Topic::value, ""};  // judged with the family
    default:
      return std::nullopt;
  }
}

namespace {

// The slips of a record, each said, then `after` when there are any.
std::string slips_text(const Meaning& meant, const char* after) {
  // Joins the slips with "; " and appends `after` only when there is at least one.
  std::string text;
  for (const Finding& slip : meant.slips)
    text += (text.empty() ? "" : "; ") + describe(slip, meant.naming);
  return text.empty() ? text : text + after;
}

// The values the slips of a record are about (bit k: item k).
unsigned slip_items(const Meaning& meant) {
  // Only finding numbers below 6 are taken as item bits.
  unsigned items = 0;
  for (const Finding& slip : meant.slips)
    if (slip.number < 6) items |= 1u << slip.number;
  return items;
}

// Where pedscreen's read of one line takes other values than it means:
// whether it does, and what, into `said` when given, with the values it
// takes otherwise marked in `items` (bit k: item k).
bool differences(const PedscreenRead& read, const Meaning& meant, float missing_code,
                 std::string* said, unsigned& items) {
  std::string found;
  bool differs = false;
  const auto differ = [&](const auto& what) {
    differs = true;
    if (said) found += (found.empty() ? "" : ", ") + what();
  };
  for (int k = 0; k < 5; ++k) {
    // An id column counts when pedscreen gets no value for it, or, with the ids known, reads
    // another number.
    if (read.value_missing[k] || (meant.ids_known && read.values[k] != meant.values[k]))
      items |= 1u << k;
    if (read.value_missing[k])
      differ([&] { return "gets no " + std::string(column_name(k)) + " and keeps 0"; });
    else if (meant.ids_known && read.values[k] != meant.values[k])
      differ([&] {
        return "reads the " + std::string(column_name(k)) + " as " +
               std::to_string(read.values[k]);
      });
  }
  // Both sides are judged by missing_code. For example, meant 1.5 with code -9, read as -9, gives
  // "reads the trait as missing".
  const bool read_missing = read.trait == missing_code;
  if (read.value_missing[5]) {
    items |= 1u << 5;
    differ([] { return std::string("gets no trait and keeps 0"); });
  } else if (meant.trait_known &&
             (meant.trait_missing ? !read_missing
                                  : (read_missing || read.trait != meant.trait))) {
    items |= 1u << 5;
    differ([&] {
      return read_missing ? std::string("reads the trait as missing")
                          : "reads the trait as " + value_text(read.trait);
    });
  }
  // When every value matches but the line's meaning is unknown, the difference is what pedscreen
  // reads instead, all six values listed.
  if (!differs && (!meant.ids_known || !meant.trait_known)) {
    // pedscreen reads a record here, but not one the line can mean.
    differ([&] {
      std::string values;
      for (int k = 0; k < 5; ++k) values += std::to_string(read.values[k]) + " ";
      return "reads it as " + values + value_text(read.trait);
    });
  }
  if (said) *said = std::move(found);
  return differs;
}

}  // namespace

RecordVerdict judge_record(const PedscreenRead& read, const Meaning& meant,
                           std::uint64_t line, float missing_code, bool with_text) {
  RecordVerdict verdict;
  const std::uint64_t last = line + read.lines_used - 1;
  verdict.resumes_at = line + 1;
  verdict.topic = Topic::lost_record;
  verdict.found = read.runaway || read.status != PedscreenRead::Status::ok || last > line;
  // Only an error without a runaway read stops pedscreen.
  verdict.stops = !read.runaway && read.status == PedscreenRead::Status::error;
  if (verdict.stops) verdict.topic = Topic::value;
  if (!verdict.found) {
    std::string found;
    unsigned items = slip_items(meant);
    verdict.topic = Topic::value;
    verdict.found =
        differences(read, meant, missing_code, with_text ? &found : nullptr, items);
    if (verdict.found && with_text) {
      verdict.text = meant.lead() + slips_text(meant, "; ") + "pedscreen " + found;
      verdict.column = column_of(items);
    }
    return verdict;
  }
  if (!read.runaway && read.status == PedscreenRead::Status::ok)
    verdict.resumes_at = last + 1;
  // Without text the verdict already carries found, stops and resumes_at.
  if (!with_text) return verdict;
  const std::string text = meant.lead() + slips_text(meant, "; ");
  const Naming* naming = meant.naming;
  verdict.column = column_of(slip_items(meant));
  if (read.runaway) {
    verdict.text =
        text + "pedscreen reads this record on past " + line_name(naming, last);
    return verdict;
  }
  if (read.status == PedscreenRead::Status::error) {
    // failed_item counts from 1. For example, item 6, the trait, sets bit 5, and 0 sets no bit.
    const unsigned failed = read.failed_item >= 1 ? 1u << (read.failed_item - 1) : 0u;
    verdict.column = column_of(slip_items(meant) | failed);
    verdict.text = text +
                   (last == line ? "pedscreen stops here"
                                 : "pedscreen takes the rest of this record from " +
                                       line_name(naming, last) + " and stops there") +
                   " (" + read.failure.text() + ": the " +
                   column_name(read.failed_item - 1) + ")";
    return verdict;
  }
  if (read.status == PedscreenRead::Status::end_of_file) {
    verdict.text = text +
                   "pedscreen drops this record without a word: the file ends before its "
                   "sixth value";
    return verdict;
  }
  verdict.text = text + "pedscreen reads this record on into " + line_name(naming, last) +
                 " and takes its trait as " + value_text(read.trait);
  return verdict;
}

// Checking resumes after the last line pedscreen used for the header. A semicolon form is reported
// without stopping, and a failed read stops.
HeaderVerdict judge_header(const Header& header, const PedscreenRead& read,
                           std::uint64_t line, std::string_view text,
                           const Naming* naming) {
  HeaderVerdict verdict;
  const std::uint64_t last = line + read.lines_used - 1;
  verdict.resumes_at = last + 1;
  const auto say = [&verdict](Severity severity, std::string text) {
    verdict.messages.emplace_back(severity, std::move(text));
  };
  if (header.form == Form::semicolon)
    say(Severity::error,
        "the fields are separated by semicolons, which pedscreen reads as part of a "
        "value; pedscreen-prep convert reads such a file");
  if (read.status != PedscreenRead::Status::ok) {
    verdict.stops = true;
    say(Severity::error,
        read.status == PedscreenRead::Status::end_of_file
            ? "the file ends before pedscreen has read six column names; it stops with "
              "\"End of file\""
            : "pedscreen cannot read the header (" + read.failure.text() + ") and stops");
    return verdict;
  }
  std::string trait_name = read.trait_name;
  while (!trait_name.empty() && trait_name.back() == ' ') trait_name.pop_back();
  const std::size_t names = header.names.size();
  // The branches exclude one another in this order: no header, five names, too few names without
  // quotes, an unclosed quote, more than six blank-separated names.
  if (!header.has_header) {
    say(Severity::warning,
        "the first line looks like a record, not a header naming the six columns; "
        "pedscreen takes its values as the column names and loses this record. Add a "
        "header line such as FAMID ID FATHER MOTHER SEX TRAIT (pedscreen-prep convert "
        "does)");
  } else if (last > line && !read.runaway && names == 6 && header.findings.size() > 0 &&
             header.findings.back().kind == FindingKind::five_names) {
    say(Severity::warning,
        "the header names 5 columns where pedscreen reads six: it takes "
        "the rest from " +
            line_name(naming, last) +
            " and loses the record there (the trait is then named " + quoted(trait_name) +
            ")");
  } else if (!read.runaway && last > line &&
             text.find_first_of("\"'") == std::string_view::npos) {
    // Fewer than six names between blanks and commas, as in a header whose
    // names hold blanks or are joined by semicolons.
    say(Severity::error,
        "pedscreen finds fewer than six names on this line, between blanks and "
        "commas: it takes the rest from " +
            line_name(naming, last) +
            " and loses the records there (the trait is then named " +
            quoted(trait_name) + ")");
  } else if (last > line || read.runaway) {
    say(Severity::error,
        "a quote in the header is not closed on its line: pedscreen reads the name on "
        "into " +
            line_name(naming, last) + " and loses the records there");
  } else if (names > 6 && separator_of(header.form) == Separator::blanks) {
    say(Severity::warning, "the header names " + std::to_string(names) +
                               " columns; pedscreen takes the sixth, " +
                               quoted(trait_name) +
                               ", as the trait and ignores the rest");
  }
  return verdict;
}

// Returns a verdict with past unset when both counts fit the standard build. Otherwise both
// overflows can be reported, joined by "; ".
CapacityVerdict judge_capacity(std::uint64_t records, std::uint64_t pairs) {
  CapacityVerdict verdict;
  const auto nd = static_cast<std::uint64_t>(analysis::kPedscreen.capacity.records);
  const auto npar = static_cast<std::uint64_t>(analysis::kPedscreen.capacity.pairs);
  if (records <= nd && pairs <= npar) return verdict;
  verdict.past = true;
  std::string& text = verdict.text;
  if (records > nd)
    text = with_commas(records) + " records: pedscreen holds at most " + with_commas(nd) +
           " and stops (\"" + std::string(analysis::kRecordCapacityStop) + "\")";
  if (pairs > npar)
    text += (text.empty() ? "" : "; ") + with_commas(pairs) +
            " sib pairs: pedscreen holds at most " + with_commas(npar) +
            " and stops (\"" + std::string(analysis::kPairCapacityStop) + "\")";
  // pedscreen-large is suggested only when both records and pairs fit its capacities.
  if (records <= kLargeRecords && pairs <= kLargePairs)
    text += ". Run pedscreen-large instead, the same program with room for " +
            with_commas(kLargeRecords) + " records and " + with_commas(kLargePairs) +
            " pairs";
  else
    text += ". That is more than even pedscreen-large holds (" +
            with_commas(kLargeRecords) + " records, " + with_commas(kLargePairs) +
            " pairs): screen the families in parts";
  return verdict;
}

// The percentage is printed to 2 significant digits and only when the reported Var is finite. The
// shift is suggested only when it is nonzero and helps.
std::string precision_text(const PrecisionLoss& loss) {
  std::string text = "the trait's mean, " + number_text(loss.mean) +
                     ", is large against its spread (SD " + number_text(loss.sd) +
                     "): pedscreen sums the values in 4-byte reals and will report Var " +
                     number_text(loss.reported_var) + " where the values give " +
                     number_text(loss.true_var);
  if (std::isfinite(loss.reported_var)) {
    std::ostringstream percent;
    percent.precision(2);
    percent << 100.0 * std::fabs(loss.reported_var - loss.true_var) / loss.true_var;
    text += " (" + percent.str() + "% off)";
  }
  text += ", and E(D2) and the outlier threshold move with it";
  if (loss.shift != 0.0f && loss.shift_helps)
    text += ". Subtract a constant near the mean from every trait value, for example " +
            number_text(loss.shift) + ": Var then comes out as " +
            number_text(loss.shifted_var);
  return text;
}

// Starts from the join's own notes. A join with everyone matched adds nothing, but 0 matched with
// nobody left out is still reported.
std::vector<std::string> join_texts(const JoinSummary& join) {
  std::vector<std::string> texts = join.notes;
  // Lists the shown ids in parentheses, ending with ", ..." when the count exceeds them. For
  // example, 90 matched and 2 only in the pedigree gives "90 people of X matched the phenotype
  // file, 2 are only in X (a, b)".
  const auto examples = [](const std::vector<std::string>& ids, std::uint64_t count) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? " (" : ", ") + id;
    return text + (count > ids.size() ? ", ...)" : ")");
  };
  // Everyone in both files is what a join should give: the summary counts
  // them, and only a join that leaves people out is a finding.
  if (join.matched > 0 && join.fam_only == 0 && join.pheno_only == 0) return texts;
  std::string text = std::to_string(join.matched) + " people of " + join.pedigree +
                     " matched the phenotype file";
  if (join.fam_only > 0)
    text += ", " + std::to_string(join.fam_only) + (join.fam_only == 1 ? " is" : " are") +
            " only in " + join.pedigree + examples(join.fam_only_examples, join.fam_only);
  if (join.pheno_only > 0)
    text += ", " + std::to_string(join.pheno_only) + " only in the phenotype file" +
            examples(join.pheno_only_examples, join.pheno_only);
  if (join.matched == 0)
    text += join.by_individual ? "; the individual ids must match"
                               : "; FID and IID must both match";
  texts.push_back(text);
  return texts;
}

// With thousands separators and the singular only for exactly 1, such as "1 record" and "2,500
// records".
std::string counted(std::uint64_t n, const char* one, const char* many) {
  return with_commas(n) + " " + (n == 1 ? one : many);
}

// Default float format with 7 significant digits. For example, 0.1f widened to double prints 0.1,
// and 10000000 prints as 1e+07.
std::string number_text(double x) {
  std::ostringstream out;
  out.precision(7);
  out << x;
  return out.str();
}

}  // namespace prep
