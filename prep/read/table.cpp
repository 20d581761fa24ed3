// The one reader of a user's pedigree file.
#include "prep/read/table.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/run_state.h"
#include "prep/read/text.h"
#include "prep/read/blanks.h"
#include "prep/read/linkage_layout.h"
#include "prep/read/values.h"

namespace prep {
namespace {

// Whether `name` is one of the columns that are no trait to choose.
bool names_no_trait(const InputChoice& source, std::string_view name) {
  return column_named(source.not_traits, 0, name).has_value();
}

// A first line that reads as a record rather than as column names: an
// individual, a sex code in the fifth field and a number or a missing value
// in the sixth.
bool looks_like_record(const std::vector<Field>& fields) {
  if (fields.size() < 5 || fields[1].text.empty()) return false;
  const std::string_view sex = fields[4].text;
  if (!sex_code(sex) && sex != "0" && sex != "-9" && !is_missing_spelling(sex))
    return false;
  float value = 0.0f;
  return fields.size() < 6 || is_missing_spelling(fields[5].text) ||
         number_of(fields[5].text, value) != NumberText::not_number;
}

std::size_t count_fields(std::string_view text, Separator separator) {
  SplitLine split;
  std::size_t column = 0;
  split_line(text, separator, split, column);
  return split.fields.size();
}

}  // namespace

const char* shown_form(const Header& header) {
  return header.linkage_codes.empty() ? form_name(header.form) : "linkage layout";
}

Table::Table() = default;
Table::~Table() {
  if (fd_ >= 0) ::close(fd_);
}

const Line* Table::next_line_with_values() {
  const Line* line = nullptr;
  while ((line = lines_->next()) != nullptr)
    if (!is_blank_text(line->text)) break;
  current_ = line;
  return line;
}

OpenStatus Table::open_file(const InputChoice& source, std::string& error) {
  fd_ = ::open(source.input.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error = source.input + ": cannot open: " + std::strerror(errno);
    return OpenStatus::fault;
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    error = source.input + ": is a directory";
    return OpenStatus::fault;
  }
  // The shortest record line, "1 1 0 0 1 1", has 12 bytes.
  if (S_ISREG(info.st_mode))
    expected_records_ = static_cast<std::uint64_t>(info.st_size) / 12;
  lines_ = std::make_unique<LineReader>(
      fd_, S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : UINT64_MAX);
  return OpenStatus::ok;
}

OpenStatus Table::open(const InputChoice& source, const std::string& trait,
                       bool list_traits, std::string& error) {
  listing_ = list_traits;
  if (!source.dat.empty() && !source.pheno.empty()) {
    error =
        "--dat and --pheno: the traits come from one of them, the .dat's T columns "
        "or the phenotype file";
    return OpenStatus::usage;
  }
  if (source.text) {
    // The shortest record line, "1 1 0 0 1 1", has 12 bytes.
    expected_records_ = source.text->size() / 12;
    lines_ = std::make_unique<LineReader>(*source.text);
  } else if (OpenStatus opened = open_file(source, error); opened != OpenStatus::ok) {
    return opened;
  }
  if (!next_line_with_values()) {
    error = source.input + ": " +
            (lines_->failed() ? "cannot read: " + lines_->error()
                              : std::string("the file holds no table"));
    return lines_->failed() ? OpenStatus::fault : OpenStatus::empty;
  }
  if (current_->byte_order_mark)
    header_.findings.push_back({FindingKind::byte_order_mark, 1});
  if (!form_named(source.format, header_.form)) {
    header_.form = recognise_form(current_->text);
    // Beside a phenotype file, a pedigree between blanks is a .fam unless
    // its first line names the columns.
    if (!source.pheno.empty() && header_.form == Form::ped) {
      SplitLine first;
      std::size_t column = 0;
      split_line(current_->text, Separator::blanks, first, column);
      if (looks_like_record(first.fields)) header_.form = Form::fam;
    }
  }
  OpenStatus status = read_header(source, error);
  if (status != OpenStatus::ok) return status;
  set_missing(source);
  // A column named as a covariate is no trait to choose, unless it is named
  // as the trait.
  std::vector<std::size_t> offered;
  for (std::size_t c : header_.roles.traits)
    if (!names_no_trait(source, header_.names[c])) offered.push_back(c);
  if (source.pheno.empty())
    for (std::size_t c : offered) trait_names_.push_back(header_.names[c]);
  if (list_traits && source.pheno.empty()) return OpenStatus::ok;
  return choose_trait(source, trait, trait.empty() ? offered : header_.roles.traits,
                      error);
}

OpenStatus Table::read_header(const InputChoice& source, std::string& error) {
  const Separator separator = separator_of(header_.form);
  std::size_t column = 0;
  const SplitFault fault = split_line(current_->text, separator, split_, column);
  if (fault != SplitFault::none ||
      std::memchr(current_->text.data(), '\0', current_->text.size())) {
    error = source.input + ":" + std::to_string(current_->number) + ": " +
            (fault != SplitFault::none ? split_reason(fault) : "a NUL byte") +
            "; the first line cannot be read";
    return OpenStatus::fault;
  }
  // A compressed file is named by the name it had before: study.fam.gz.
  std::string_view name = source.input;
  if (name.ends_with(".gz")) name.remove_suffix(3);
  const bool ends_with_fam =
      name.size() > 4 && name.ends_with(".fam") && source.dat.empty();
  if (header_.form == Form::ped && ends_with_fam) header_.form = Form::fam;
  header_.names.clear();
  if (!source.dat.empty()) {
    if (!read_linkage_columns(source, error)) return OpenStatus::fault;
  } else if (header_.form == Form::fam || looks_like_record(split_.fields)) {
    first_pending_ = true;
    const std::size_t columns = std::max<std::size_t>(split_.fields.size(), 6);
    for (std::size_t c = 0; c < columns; ++c)
      header_.names.push_back(c < 5    ? kHeaderlessNames[c]
                              : c == 5 ? "trait"
                                       : "column" + std::to_string(c + 1));
    if (header_.form != Form::fam)
      header_.findings.push_back({FindingKind::first_line_record, current_->number});
  } else {
    header_.has_header = true;
    header_.line = current_->number;
    std::size_t at = 0;
    if (has_high_byte(current_->text) && !valid_utf8(current_->text, at))
      header_.findings.push_back({FindingKind::invalid_utf8, current_->number, at + 1});
    for (const Field& field : split_.fields) header_.names.emplace_back(field.text);
    look_at_row_names();
    if (separator == Separator::blanks) fit_names_to_records(source.pheno.empty());
  }
  const std::string faults = name_faults(header_.names, header_.first_column);
  if (!faults.empty()) {
    error = source.input + ":" + std::to_string(header_.line) + ": " + faults;
    // Names such as "0" and "1" given twice are a record's values: a file
    // without a header whose sixth value is no number, as a linkage
    // program writes a missing trait (x).
    if (std::vector<Field> five(
            split_.fields.begin(),
            split_.fields.begin() + std::min<std::size_t>(split_.fields.size(), 5));
        split_.fields.size() >= 6 && looks_like_record(five))
      error = source.input + ":" + std::to_string(header_.line) +
              ": the first line reads as a record with no header above it, yet its "
              "sixth value, " +
              quoted(split_.fields[5].text) +
              ", is no number; for a linkage program's pedigree give its data file "
              "with --dat FILE, otherwise add a header line naming the columns";
    return OpenStatus::fault;
  }
  const bool positional = !header_.has_header || separator == Separator::blanks;
  if (!find_roles(header_.names, header_.first_column, positional, source.columns,
                  header_.roles, error)) {
    error = source.input + ": " + error;
    return OpenStatus::usage;
  }
  // The traits of a linkage file are its T columns; the others are
  // covariates, affection statuses, markers or passed over.
  if (!header_.linkage_codes.empty())
    std::erase_if(header_.roles.traits,
                  [&](std::size_t c) { return header_.linkage_codes[c] != 'T'; });
  return OpenStatus::ok;
}

bool Table::read_linkage_columns(const InputChoice& source, std::string& error) {
  LinkageLayout layout;
  if (!open_linkage_layout(source.dat, layout, error)) return false;
  first_pending_ = true;
  header_.names.assign(std::begin(kHeaderlessNames), std::end(kHeaderlessNames));
  header_.names.insert(header_.names.end(), layout.names.begin(), layout.names.end());
  header_.linkage_codes.assign(5, 0);
  header_.linkage_codes.insert(header_.linkage_codes.end(), layout.codes.begin(),
                               layout.codes.end());
  return true;
}

// R's write.csv names the row-number column "": skipped, when the first
// record holds a row number there.
void Table::look_at_row_names() {
  if (header_.names.size() < 2 || !header_.names[0].empty()) return;
  const Line* next = nullptr;
  for (std::size_t k = 1; (next = lines_->peek(k)) != nullptr; ++k)
    if (!is_blank_text(next->text)) break;
  if (!next) return;
  SplitLine split;
  std::size_t column = 0;
  split_line(next->text, separator_of(header_.form), split, column);
  std::int32_t row = 0;
  if (split.fields.empty() ||
      integer_of(split.fields[0].text, row) != IntegerText::integer)
    return;
  header_.first_column = 1;
  header_.findings.push_back({FindingKind::row_name_column, header_.line});
}

// Between blanks the names are pedscreen's six: five name the trait's sixth
// column, unless the trait is in a phenotype file; names past the fields of
// the first record are ignored.
void Table::fit_names_to_records(bool trait_here) {
  std::vector<std::string>& names = header_.names;
  if (names.size() == 5 && trait_here) {
    names.push_back("trait");
    header_.findings.push_back({FindingKind::five_names, header_.line});
    return;
  }
  if (names.size() <= 6) return;
  const Line* next = nullptr;
  for (std::size_t k = 1; (next = lines_->peek(k)) != nullptr; ++k)
    if (!is_blank_text(next->text)) break;
  if (!next) return;
  const std::size_t fields = count_fields(next->text, Separator::blanks);
  if (fields >= names.size()) return;
  header_.findings.push_back(
      {FindingKind::names_past_fields, header_.line, names.size(), fields});
  names.resize(std::max<std::size_t>(fields, 6));
}

void Table::set_missing(const InputChoice& source) {
  // pedscreen's layout, a .fam and a phenotype file spell a missing trait
  // -9; a CSV or TSV leaves it empty or writes NA.
  // A linkage program writes it x.
  const bool linkage = !source.dat.empty();
  const bool minus_nine =
      !linkage &&
      (header_.form == Form::ped || header_.form == Form::fam || !source.pheno.empty());
  header_.missing.clear();
  header_.missing_code = analysis::MISSING_NONE;
  if (source.missing.empty() && minus_nine) header_.missing.push_back("-9");
  if (source.missing.empty() && linkage) header_.missing = {"x", "X"};
  bool none = false;
  for (const std::string& spelling : source.missing)
    if (spelling == "no" || spelling == "none")
      none = true;
    else
      header_.missing.push_back(spelling);
  if (none && source.missing.size() == 1) header_.missing.clear();
  for (const std::string& spelling : header_.missing) {
    float value = 0.0f;
    if (number_of(spelling, value) == NumberText::number) {
      header_.missing_code = value;
      break;
    }
  }
}

OpenStatus Table::choose_trait(const InputChoice& source, const std::string& trait,
                               const std::vector<std::size_t>& traits,
                               std::string& error) {
  if (!source.pheno.empty()) return read_phenotypes(source, trait, error);
  std::string names;
  for (std::size_t c : traits) names += " " + header_.names[c];
  bool found = false;
  for (std::size_t c : traits)
    if (!trait.empty() && same_name(header_.names[c], trait) && !found)
      header_.trait_column = c, found = true;
  if (trait.empty() && traits.size() == 1) header_.trait_column = traits[0], found = true;
  // In pedscreen's layout the trait is the sixth column, as pedscreen reads it.
  const bool blanks = separator_of(header_.form) == Separator::blanks;
  if (trait.empty() && traits.size() > 1 && blanks && traits[0] == 5)
    header_.trait_column = 5, found = true;
  if (!found) {
    error = source.input + ": " +
            (traits.empty()
                 ? std::string("no trait column; give a phenotype file with --pheno")
             : trait.empty()
                 ? "several trait columns; choose one with --trait NAME:" + names
                 : "no trait column named '" + trait + "'; the traits are" + names);
    return OpenStatus::usage;
  }
  header_.trait_name = header_.names[header_.trait_column];
  const ColumnRoles& r = header_.roles;
  // A table that keeps every field of a row reads each row whole.
  plain_layout_ = !keep_columns_ && blanks && header_.first_column == 0 &&
                  header_.names.size() == 6 && r.family == 0 && r.individual == 1 &&
                  r.father == 2 && r.mother == 3 && r.sex == 4 &&
                  header_.trait_column == 5;
  return OpenStatus::ok;
}

}  // namespace prep
