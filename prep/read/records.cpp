// The records of a user's pedigree file, one at a time.
#include "prep/read/table.h"

#include <algorithm>
#include <cstring>

#include "prep/read/text.h"
#include "prep/read/blanks.h"
#include "prep/read/values.h"

namespace prep {
namespace {

bool has_control(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// Five integers and a plain number: read by pedscreen as written.
bool plain_values(Record& r) {
  for (int k = 0; k < 5; ++k)
    if (r.quoted[k] || integer_of(r.text[k], r.ids[k]) != IntegerText::integer)
      return false;
  return !r.quoted[kTrait] && r.trait_state != TraitState::not_number &&
         r.text[kTrait].find_first_of("eEdD,") == std::string_view::npos &&
         !is_missing_spelling(r.text[kTrait]);
}

}  // namespace

bool Table::next(Record& record) {
  record.findings.clear();
  record.usable = true;
  record.plain = false;
  for (std::string_view& text : record.text) text = {};
  if (next_offset_ > 0) {
    // A look ahead since the line was split may have moved its bytes: the
    // line, held since, is split again.
    std::size_t column = 0;
    split_line(current_->text, separator_of(header_.form), split_, column);
    const std::size_t offset = next_offset_;
    const std::size_t columns = header_.names.size() - header_.first_column;
    next_offset_ = offset + columns < split_.fields.size() ? offset + columns : 0;
    record.line = record.last_line = current_->number;
    fill(record, offset);
    return stop_.empty();
  }
  if (first_pending_) {
    first_pending_ = false;
  } else if (!next_line_with_values()) {
    if (lines_->failed()) stop_ = "cannot read: " + lines_->error();
    finish_join();
    return false;
  }
  const Line& line = *current_;
  record.line = record.last_line = line.number;
  if (plain_layout_ && !line.truncated && plain_record(line, record)) return true;
  if (const void* nul = std::memchr(line.text.data(), '\0', line.text.size())) {
    stop_line_ = line.number;
    stop_ = "column " +
            std::to_string(static_cast<const char*>(nul) - line.text.data() + 1) +
            ": a NUL byte: this is not a text file";
    return false;
  }
  std::size_t at = 0;
  if (has_high_byte(line.text) && !valid_utf8(line.text, at))
    record.findings.push_back({FindingKind::invalid_utf8, line.number, at + 1});
  if (split_current(record)) take_fields(record);
  // A phenotype joined by the individual id alone stops at an id that
  // names two people.
  return stop_.empty();
}

bool Table::split_current(Record& record) {
  std::size_t column = 0;
  const SplitFault fault =
      split_line(current_->text, separator_of(header_.form), split_, column);
  if (current_->truncated) {
    // Only the line's start is kept: its record is read when it ends there,
    // with fields past it, counted, as further fields.
    std::size_t count = current_->dropped_fields;
    bool in_field = false;
    for (char c : current_->text) {
      const bool blank = is_blank(c);
      count += !blank && !in_field;
      in_field = !blank;
    }
    if ((fault != SplitFault::none && fault != SplitFault::too_many_fields) ||
        split_.fields.size() <= header_.names.size() ||
        separator_of(header_.form) != Separator::blanks) {
      record.findings.push_back(
          {FindingKind::long_line_lost, record.line, current_->length});
      record.usable = false;
      return false;
    }
    record.findings.push_back({FindingKind::long_line, record.line, current_->length});
    record.findings.push_back({FindingKind::extra_fields, record.line, count});
    fill(record, header_.first_column);
    return false;
  }
  if (fault == SplitFault::none) return true;
  record.findings.push_back(
      {FindingKind::split_fault, record.line, column, 0, split_reason(fault)});
  record.usable = false;
  return false;
}

// The fields of the line as one record, as several, or with the next line.
bool Table::take_fields(Record& record) {
  const std::size_t first = header_.first_column;
  const std::size_t columns = header_.names.size() - first;
  const std::size_t count = split_.fields.size() - std::min(first, split_.fields.size());
  const bool blanks = separator_of(header_.form) == Separator::blanks;
  if (count == columns) return fill(record, first), true;
  if (blanks && count < columns && split_at_commas(record)) return true;
  if (blanks && count > columns) {
    if (count % columns == 0) {
      // Each further record carries the finding: pedscreen loses them.
      next_offset_ = first + columns;
    } else {
      record.findings.push_back({FindingKind::extra_fields, record.line, count});
    }
    fill(record, first);
    return true;
  }
  if (blanks && count < columns && join_next_line(record)) return true;
  const ColumnRoles& r = header_.roles;
  const std::size_t last_role =
      std::max({r.family, r.individual, r.father, r.mother, r.sex});
  if (blanks && count + 1 == columns && header_.trait_column == first + columns - 1 &&
      last_role < first + count && header_.form != Form::fam && !with_pheno_) {
    record.findings.push_back({FindingKind::no_trait_field, record.line});
    fill(record, first);
    return true;
  }
  record.findings.push_back({FindingKind::field_count, record.line, count, columns});
  record.usable = false;
  return false;
}

// A line whose fields are joined by commas without blanks (4,1,0,0,1,-9):
// pedscreen's reader splits it at every comma, and when that gives the
// columns exactly, that is what the line means.
bool Table::split_at_commas(Record& record) {
  const std::size_t first = header_.first_column;
  const std::size_t columns = header_.names.size() - first;
  if (current_->text.find(',') == std::string_view::npos) return false;
  std::size_t column = 0;
  bool exact = split_as_pedscreen(current_->text, split_, column) == SplitFault::none &&
               split_.fields.size() == first + columns;
  for (std::size_t k = first; exact && k < split_.fields.size(); ++k)
    exact = !split_.fields[k].text.empty();
  if (!exact) {
    split_line(current_->text, Separator::blanks, split_, column);
    return false;
  }
  record.findings.push_back({FindingKind::commas_between, record.line});
  fill(record, first);
  return true;
}

// A record cut over two lines, as pedscreen reads it on: the next line
// completes it exactly.
bool Table::join_next_line(Record& record) {
  const Line* next = nullptr;
  std::size_t k = 1;
  for (; (next = lines_->peek(k)) != nullptr; ++k)
    if (!is_blank_text(next->text)) break;
  if (!next || next->truncated) return false;
  joined_.assign(current_->text);
  joined_.push_back(' ');
  joined_.append(next->text);
  SplitLine trial;
  std::size_t column = 0;
  if (split_line(joined_, Separator::blanks, trial, column) != SplitFault::none ||
      trial.fields.size() != header_.names.size()) {
    // The look ahead may have moved the line's bytes: split it again, held.
    split_line(current_->text, Separator::blanks, split_, column);
    return false;
  }
  for (std::size_t skipped = 0; skipped < k; ++skipped) current_ = lines_->next();
  // The fields point into joined_, or into the scratch, which moves with them
  // only when held outside the object: split joined_ again in place.
  split_line(joined_, Separator::blanks, split_, column);
  record.last_line = current_->number;
  record.findings.push_back(
      {FindingKind::record_over_lines, record.line, record.last_line});
  fill(record, header_.first_column);
  return true;
}

TraitState trait_of(std::string_view text, const Header& header, float& value) {
  if (is_missing(text, header.missing)) return TraitState::missing;
  switch (number_of(text, value)) {
    case NumberText::number:
    case NumberText::decimal_comma:
      return value == header.missing_code ? TraitState::missing : TraitState::value;
    case NumberText::not_finite:
      return TraitState::not_finite;
    case NumberText::not_number:
      break;
  }
  return TraitState::not_number;
}

// The record from the fields at `offset`, with what its values mean.
void Table::fill(Record& record, std::size_t offset) {
  const std::size_t columns = header_.names.size() - header_.first_column;
  const ColumnRoles& roles = header_.roles;
  const std::size_t at[5] = {roles.family, roles.individual, roles.father, roles.mother,
                             roles.sex};
  const std::size_t shift = offset - header_.first_column;
  for (int k = 0; k < 5; ++k) {
    const Field& field = split_.fields[at[k] + shift];
    record.text[k] = field.text;
    record.quoted[k] = field.quoted;
  }
  record.text[kTrait] = {};
  record.quoted[kTrait] = false;
  // A record of five fields in pedscreen's layout has no trait field.
  if (!with_pheno_ && header_.trait_column + shift < split_.fields.size()) {
    const Field& field = split_.fields[header_.trait_column + shift];
    record.text[kTrait] = field.text;
    record.quoted[kTrait] = field.quoted;
  }
  record.columns.clear();
  if (keep_columns_)
    for (std::size_t c = 0; c < header_.names.size(); ++c)
      record.columns.push_back(c >= header_.first_column &&
                                       c + shift < split_.fields.size()
                                   ? split_.fields[c + shift].text
                                   : std::string_view());
  // Records after the first of a line: pedscreen loses them.
  if (offset != header_.first_column) {
    const std::size_t fields = split_.fields.size() - header_.first_column;
    record.findings.push_back(
        {FindingKind::records_on_one_line, record.line, fields, fields / columns});
  }
  read_values(record);
}

void Table::read_values(Record& record) {
  const std::uint64_t line = record.line;
  std::vector<Finding>& findings = record.findings;
  // Findings of the record's layout (over two lines, several on one) come
  // before; they must not keep its ids from being judged.
  const std::size_t found_before = findings.size();
  std::uint64_t phenotype_line = 0;  // where a joined trait stands
  if (is_missing_spelling(record.text[kFamily]))
    findings.push_back({FindingKind::no_family, line});
  else if (is_missing_spelling(record.text[kIndividual]))
    findings.push_back({FindingKind::no_individual, line});
  else if (record.text[kIndividual] == "0")
    findings.push_back({FindingKind::individual_zero, line});
  for (int k = 0; k < 4 && findings.size() == found_before; ++k)
    if (has_control(record.text[k]))
      findings.push_back(
          {FindingKind::control_in_id, line, 0, 0, std::string(record.text[k])});
  for (const Finding& f : findings)
    record.usable = record.usable && !loses_record(f.kind);
  const auto sex = sex_code(record.text[kSex]);
  record.sex = sex ? *sex : 0;
  if (!sex)
    findings.push_back(
        {FindingKind::sex_unknown, line, 0, 0, std::string(record.text[kSex])});
  if (with_pheno_) join_record(record, phenotype_line);
  record.value_line = with_pheno_ ? phenotype_line : line;
  const std::string_view trait = record.text[kTrait];
  float value = 0.0f;
  record.trait_state = trait_of(trait, header_, value);
  switch (record.trait_state) {
    case TraitState::value:
      record.trait = value;
      break;
    case TraitState::missing:
      break;
    case TraitState::not_finite:
      findings.push_back({FindingKind::trait_not_finite, line, 0, 0, std::string(trait)});
      break;
    case TraitState::not_number:
      findings.push_back({FindingKind::trait_not_number, line, 0, 0, std::string(trait)});
      // A record that is lost whole is said as such, not its trait.
      if (record.usable) dropped_.add(record.value_line, trait);
      break;
  }
  record.plain = findings.empty() && separator_of(header_.form) == Separator::blanks &&
                 plain_values(record);
}

}  // namespace prep
