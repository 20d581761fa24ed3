// Turns a user's pedigree table into a file that pedscreen reads as meant:
// integer ids, 0 for unknown parents, sex 1 or 2, one missing code, one
// record per line, families in blocks; and the key back to the original
// ids, files and lines.
#include "prep/pedigree_conversion.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <memory_resource>
#include <unordered_map>

#include "analysis/run_memory.h"

#include "prep/column_roles.h"
#include "prep/table_reader.h"
#include "prep/value_text.h"

namespace prep {
namespace {

// Identifiers kept as they are must fit the report's columns: the family
// in the five of an outlier row, the individual in the six of an error line.
constexpr int kLargestKeptFamily = 99999;
// An individual or parent id above this, or not a plain integer, makes its family renumbered.
constexpr int kLargestKeptId = 999999;
// Warnings past ten of a kind are only counted and summed up by Warnings::finish; drops go
// straight to the messages and are never counted there.
constexpr long kWarningsShown = 10;  // per kind of warning; drops are all shown

// Missing codes in order of preference; the first that no real value equals.
constexpr const char* kMissingCodes[] = {"-9", "-99999", "-999999", "-99999999", "-1e30"};
// Codes are parsed once into floats below, and the first that no trait value equals becomes the
// file's missing code.
constexpr std::size_t kMissingCodeCount = std::size(kMissingCodes);

// Marks an id or parent whose number comes later, from the family's renumbering.
constexpr std::int32_t kTextId = -1;  // the id is not kept as it is

// A record keeps only numbers and an offset; its four texts lie NUL-terminated in one arena and
// are read back in the order id, father, mother, trait by arena_text.
struct Record {
  std::uint32_t line;
  std::uint32_t family;
  std::int32_t id, father, mother;  // kept values, 0 unknown, kTextId otherwise
  std::int8_t sex;
  std::size_t texts;  // offset in the arena: id, father, mother, trait
};

// ids_kept turns false at the first id or parent of the family that cannot be kept; count is used
// to notice a family that reappears after another.
struct Family {
  std::string text;
  bool ids_kept = true;  // every id and parent of the family can stay as it is
  std::uint32_t count = 0;
};

struct Warnings {
  std::ostream& out;
  std::map<std::string, long> counts;
  // Counts every warning of a kind but prints only the first kWarningsShown; e.g. 13 of one kind
  // print 10, and finish adds "3 more records with" that kind.
  void add(const std::string& kind, const std::string& text) {
    if (++counts[kind] <= kWarningsShown) out << text << "\n";
  }
  void finish(const std::string& file) {
    for (const auto& [kind, count] : counts)
      if (count > kWarningsShown)
        out << file << ": " << count - kWarningsShown << " more records with " << kind
            << "\n";
  }
};

std::string base_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Any byte below 0x20, tab included, and DEL count as control characters.
bool has_control(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// The NUL after each text lets arena_text find its end with strlen, so a record stores one offset
// for all four texts.
void append_text(std::pmr::string& arena, std::string_view text) {
  arena.append(text);
  arena.push_back('\0');
}

// The text at `offset` in the arena and the offset after it.
std::string_view arena_text(const std::pmr::string& arena, std::size_t& offset) {
  const char* start = arena.data() + offset;
  const std::size_t length = std::strlen(start);
  offset += length + 1;
  return {start, length};
}

// Buffered writing to a file with the system's reason on failure. The
// buffer is small and obtained once, so that it stays in the cache and its
// pages are touched once; a text longer than it goes out by itself.
class Output {
 public:
  std::FILE* file = nullptr;
  bool failed = false;
  std::string reason;

  Output() : buffer_(new char[kSize]) {}
  void flush() {
    if (used_ > 0) write(buffer_.get(), used_);
    used_ = 0;
  }
  void put(std::string_view text) {
    // A text that does not fit the room left flushes the buffer first; one larger than the whole
    // buffer is then written by itself instead of split.
    if (text.size() > kSize - used_) {
      flush();
      if (text.size() > kSize) return write(text.data(), text.size());
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put_int(long value) {
    constexpr std::size_t kDigits = 24;
    // 24 bytes hold any long in decimal with its sign; flushing first keeps to_chars inside the
    // buffer.
    if (kDigits > kSize - used_) flush();
    char* const at = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(at, at + kDigits, value).ptr - at);
  }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  void write(const char* bytes, std::size_t n) {
    // After the first failure later writes are skipped, and the reason of that first failure is
    // kept.
    if (!failed && std::fwrite(bytes, 1, n, file) != n) {
      failed = true;
      reason = std::strerror(errno);
    }
  }
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

bool open_output(Output& output, const std::string& path, std::string& error) {
  output.file = std::fopen(path.c_str(), "wb");
  if (!output.file) {
    error = path + ": cannot write: " + std::strerror(errno);
    return false;
  }
  return true;
}

bool close_output(Output& output, const std::string& path, std::string& error) {
  output.flush();
  // fclose also writes out the C library's own buffer, so its failure counts too, unless an
  // earlier write already failed and gave the reason.
  if (std::fclose(output.file) != 0 && !output.failed) {
    output.failed = true;
    output.reason = std::strerror(errno);
  }
  if (output.failed) error = path + ": cannot write: " + output.reason;
  return !output.failed;
}

// Phenotypes by "FID<TAB>IID".
struct Phenotypes {
  std::unordered_map<std::string, std::string> values;
  std::string name;
};

bool read_phenotypes(const InputChoice& source, const std::string& trait,
                     Phenotypes& phenotypes, std::ostream& messages, std::string& error) {
  TableReader table;
  if (!open_table(table, source.pheno, "auto", false, error)) return false;
  const std::string file = base_name(source.pheno);
  // A phenotype file needs a header with FID, IID and at least one trait column.
  if (!table.has_header || table.names.size() < 3) {
    close_table(table);
    error = source.pheno +
            ": a phenotype file starts with a header: FID IID and the trait names";
    return false;
  }
  std::size_t column = 0;
  // Columns from the third on are traits; without --trait a column is taken only when there is
  // exactly one, and otherwise `column` stays 0, which no trait can be, e.g. header FID IID bmi
  // height with no --trait gives an error ending " bmi height".
  for (std::size_t c = 2; c < table.names.size() && column == 0; ++c)
    if (trait.empty() ? table.names.size() == 3 : same_name(table.names[c], trait))
      column = c;
  if (column == 0) {
    std::string names;
    for (std::size_t c = 2; c < table.names.size(); ++c) names += " " + table.names[c];
    close_table(table);
    error = source.pheno + ": " +
            (trait.empty() ? std::string("several traits; choose one with --trait NAME:")
                           : "no trait column named '" + trait + "'; the traits are") +
            names;
    return false;
  }
  phenotypes.name = table.names[column];
  std::string row_error;
  for (;;) {
    const RowResult result = next_row(table, row_error);
    if (result == RowResult::end) break;
    if (result == RowResult::fault) {
      close_table(table);
      error = source.pheno + ":" + row_error;
      return false;
    }
    if (result == RowResult::bad_row) {
      messages << file << ":" << row_error << "; phenotype line ignored\n";
      continue;
    }
    // A line whose field count differs from the header's is skipped with a message instead of
    // failing the file.
    if (table.fields.count != table.names.size()) {
      messages << file << ":" << table.line_number << ": " << table.fields.count
               << " fields where the header names " << table.names.size()
               << "; phenotype line ignored\n";
      continue;
    }
    // The key "FID<TAB>IID" is the one convert_pedigree looks up; a second line for the same
    // person keeps the first line's value.
    std::string key = std::string(table.fields[0]) + '\t' + std::string(table.fields[1]);
    if (!phenotypes.values.emplace(std::move(key), std::string(table.fields[column]))
             .second)
      messages << file << ":" << table.line_number << ": family " << table.fields[0]
               << " individual " << table.fields[1]
               << " has a phenotype line already; this one is ignored\n";
  }
  close_table(table);
  return true;
}

}  // namespace

std::string key_path_for(const std::string& output) {
  std::filesystem::path path(output);
  // "out.ped" gives "out.key"; "out.txt" gives "out.txt.key".
  if (path.extension() == ".ped") return path.replace_extension(".key").string();
  return output + ".key";
}

bool trait_columns(const InputChoice& source, std::vector<std::string>& names,
                   std::string& error) {
  names.clear();
  TableReader table;
  // With a phenotype file the traits are its columns from the third on, read in the form found
  // from its content; otherwise they are the pedigree's trait columns in the form asked.
  const std::string& path = source.pheno.empty() ? source.input : source.pheno;
  if (!open_table(table, path, source.pheno.empty() ? source.format : "auto", false,
                  error))
    return false;
  if (!source.pheno.empty()) {
    for (std::size_t c = 2; c < table.names.size(); ++c) names.push_back(table.names[c]);
  } else {
    ColumnRoles roles;
    if (!find_roles(table, source.columns, roles, error)) {
      close_table(table);
      return false;
    }
    for (std::size_t c : roles.traits) names.push_back(table.names[c]);
  }
  close_table(table);
  return true;
}

bool convert_pedigree(const ConversionJob& job, ConversionSummary& summary,
                      std::ostream& messages, std::string& error) {
  const InputChoice& source = job.source;
  summary = ConversionSummary{};
  summary.input_name = base_name(source.input);
  const std::string& file = summary.input_name;

  // The input is never written over.
  std::error_code ignored;
  // Output and key are each compared by file identity with both inputs, so another path to the
  // same file is caught; an error from the comparison, such as an output not yet made, is ignored.
  for (const std::string* target : {&job.output, &job.key})
    for (const std::string* input : {&source.input, &source.pheno})
      if (!input->empty() && std::filesystem::equivalent(*target, *input, ignored)) {
        error = *target + " is an input file; choose another output name";
        return false;
      }
  if (job.output == job.key) {
    error = job.output + ": the pedigree and its key need different names";
    return false;
  }

  Phenotypes phenotypes;
  const bool with_pheno = !source.pheno.empty();
  // The phenotypes are read in full before the pedigree is opened, since each record looks up its
  // trait by FID and IID as it is read.
  if (with_pheno && !read_phenotypes(source, job.trait, phenotypes, messages, error))
    return false;

  TableReader table;
  if (!open_table(table, source.input, source.format, with_pheno, error)) return false;
  summary.form = form_name(table.form);
  for (const std::string& note : table.notes) messages << file << ": " << note << "\n";
  ColumnRoles roles;
  if (!find_roles(table, source.columns, roles, error)) {
    close_table(table);
    error = source.input + ": " + error;
    return false;
  }
  std::size_t trait_column = 0;
  if (with_pheno) {
    summary.trait = phenotypes.name;
  } else {
    bool found = false;
    // Without --trait a trait column is found only when there is exactly one; with a name, the
    // column that matches it.
    for (std::size_t c : roles.traits)
      if (job.trait.empty() ? roles.traits.size() == 1
                            : same_name(table.names[c], job.trait))
        trait_column = c, found = true;
    if (!found) {
      std::string names;
      for (std::size_t c : roles.traits) names += " " + table.names[c];
      close_table(table);
      error = source.input + ": " +
              (roles.traits.empty()
                   ? std::string("no trait column; give a phenotype file with --pheno")
               : job.trait.empty()
                   ? "several trait columns; choose one with --trait NAME:" + names
                   : "no trait column named '" + job.trait + "'; the traits are" + names);
      return false;
    }
    summary.trait = table.names[trait_column];
  }
  // PLINK spells a missing phenotype -9.
  std::vector<std::string> missing_spellings = source.missing;
  // Only in a .fam or beside a phenotype file is -9 taken as missing; in other forms it stays a
  // trait value.
  if (with_pheno || table.form == TableForm::fam) missing_spellings.push_back("-9");
  trait::TraitPreparation preparation(source.preparation, missing_spellings);
  // Covariates are bound to the header's columns only when preparation is active; the sex column
  // is passed along, as the sex column may serve as a covariate.
  if (preparation.active() && !preparation.bind(table.names, roles.sex, error)) {
    close_table(table);
    error = source.input + ": " + error;
    return false;
  }

  // The candidate codes are compared as floats, the same precision as the trait values; code_taken
  // marks each candidate that equals a real value.
  float candidate_codes[kMissingCodeCount];
  bool code_taken[kMissingCodeCount] = {};
  for (std::size_t k = 0; k < kMissingCodeCount; ++k)
    candidate_codes[k] = std::strtof(kMissingCodes[k], nullptr);

  // The records and their texts are the bulk of a conversion. They are held
  // in huge pages, as pedscreen holds its tables (see analysis/run_memory.h),
  // in room for about six times the file; without that room, in the heap.
  std::error_code unknown;
  const auto bytes = std::filesystem::file_size(source.input, unknown);
  // An input that cannot be sized, or of 16 GiB (2^34 bytes) or more, gets no reserved room and no
  // reservations below.
  const bool sized = !unknown && bytes < (std::uintmax_t{1} << 34);
  analysis::RunMemory memory;
  if (sized)
    memory.reserve(0, 6 * static_cast<std::size_t>(bytes) + (std::size_t{1} << 20));
  // The bulk tables below draw on `bulk`, which draws on `memory`; being declared after both, they
  // are destroyed before them.
  analysis::WorkArea bulk(memory);
  std::pmr::vector<Record> records(&bulk);
  std::pmr::vector<Family> families(&bulk);
  std::pmr::unordered_map<std::string, std::uint32_t> family_index(&bulk);
  std::pmr::string arena(&bulk);
  std::string written_trait;
  // UINT32_MAX stands for no previous record and forces a lookup for the first one.
  std::uint32_t previous_family = UINT32_MAX;
  const std::size_t columns = table.names.size();
  const bool positional = table.form == TableForm::ped || table.form == TableForm::fam;
  Warnings warnings{messages, {}};
  std::string row_error;
  if (sized) {
    // The tables grow once instead of by doubling: the ids and traits take
    // no more room than the file, a record at least a dozen bytes of it.
    arena.reserve(static_cast<std::size_t>(bytes));
    // At least 12 bytes per record, so e.g. a 120,000,000-byte file reserves 10,000,000 records.
    records.reserve(static_cast<std::size_t>(bytes / 12));
    // A family takes a line or more, mostly several.
    families.reserve(static_cast<std::size_t>(bytes / 64));
    family_index.reserve(static_cast<std::size_t>(bytes / 64));
  }

  for (;;) {
    const RowResult result = next_row(table, row_error);
    if (result == RowResult::end) break;
    if (result == RowResult::fault) {
      close_table(table);
      error = source.input + ":" + row_error;
      return false;
    }
    ++summary.read;
    const long line = table.line_number;
    auto drop = [&](const std::string& reason) {
      ++summary.dropped;
      messages << file << ":" << line << ": dropped: " << reason << "\n";
    };
    if (result == RowResult::bad_row) {
      // "LINE:COLUMN: reason"
      const std::string at = row_error.substr(row_error.find(':') + 1);
      const std::size_t colon = at.find(':');
      drop(at.substr(std::min(colon + 2, at.size())) + " (column " + at.substr(0, colon) +
           ")");
      continue;
    }
    const Fields& fields = table.fields;
    // In pedscreen's layout a line of five fields is a record without its
    // trait; anywhere else a field count unlike the header's shifts columns.
    const bool trait_absent =
        positional && !with_pheno && fields.count == 5 && trait_column == 5;
    if (fields.count != columns && !trait_absent) {
      drop(std::to_string(fields.count) + " fields where the " +
           (table.has_header ? "header names " : "first line has ") +
           std::to_string(columns));
      continue;
    }
    const std::string_view fam_text = fields[roles.family];
    const std::string_view id_text = fields[roles.individual];
    if (is_missing_text(fam_text, {})) {
      drop("no family id");
      continue;
    }
    if (is_missing_text(id_text, {})) {
      drop("no individual id");
      continue;
    }
    // "0" is reserved for an unknown parent in the written file, so it cannot name an individual.
    if (id_text == "0") {
      drop("individual id 0, the code of an unknown parent");
      continue;
    }
    const std::string_view parent_texts[2] = {fields[roles.father], fields[roles.mother]};
    if (has_control(fam_text) || has_control(id_text) || has_control(parent_texts[0]) ||
        has_control(parent_texts[1])) {
      drop("an id holds a control character");
      continue;
    }
    // Built only for a message: most records have none.
    const auto who = [&] {
      return std::string(file) + ":" + std::to_string(line) + ": family " +
             std::string(fam_text) + " individual " + std::string(id_text) + ": ";
    };

    // Records of one family mostly follow each other: look up only a new one.
    std::uint32_t family = previous_family;
    // The family is looked up only when its text differs from the previous record's; on the first
    // record `family` is UINT32_MAX and the lookup always runs.
    if (family == UINT32_MAX || families[family].text != fam_text) {
      auto [slot, added] = family_index.try_emplace(
          std::string(fam_text), static_cast<std::uint32_t>(families.size()));
      if (added) families.push_back(Family{std::string(fam_text), true, 0});
      family = slot->second;
    }
    // A family that already has records but was not the previous record's has come back after
    // another; only the first such case warns, e.g. for families A A B A at the fourth record.
    if (family != previous_family && families[family].count > 0 && !summary.regrouped) {
      summary.regrouped = true;
      warnings.add("a family in more than one block",
                   who() + "family " + std::string(fam_text) +
                       " appeared in an earlier block; its records are written together");
    }
    previous_family = family;
    Family& fam = families[family];
    ++fam.count;

    // `texts` is the arena's size before this record's four texts are appended below.
    Record record{static_cast<std::uint32_t>(line), family, 0, 0, 0, 0, arena.size()};
    // An id is kept only as a plain integer up to kLargestKeptId; otherwise it is marked kTextId
    // and its family will be renumbered.
    const auto id_value = plain_integer_id(id_text, kLargestKeptId);
    record.id = id_value ? *id_value : kTextId;
    if (!id_value) fam.ids_kept = false;
    std::int32_t* parent_slots[2] = {&record.father, &record.mother};
    for (int p = 0; p < 2; ++p) {
      const std::string_view text = parent_texts[p];
      // A parent of "0" or a missing spelling stays 0, which the written file reads as unknown.
      if (text == "0" || is_missing_text(text, {})) continue;  // unknown parent
      const auto value = plain_integer_id(text, kLargestKeptId);
      *parent_slots[p] = value ? *value : kTextId;
      if (!value) fam.ids_kept = false;
    }
    const auto sex = sex_code(fields[roles.sex]);
    // A sex that sex_code cannot read is written as 0.
    record.sex = static_cast<std::int8_t>(sex ? *sex : 0);
    if (!sex) {
      summary.unknown_sex = true;
      warnings.add("an unknown sex",
                   who() + "sex '" + std::string(fields[roles.sex]) +
                       "' is not M, F, 1 or 2; written as 0, which pedscreen "
                       "reports as a sex error");
    }

    std::string_view trait_text;
    bool have_trait = false;
    if (with_pheno) {
      const auto found =
          phenotypes.values.find(std::string(fam_text) + '\t' + std::string(id_text));
      if (found != phenotypes.values.end()) trait_text = found->second, have_trait = true;
    } else if (!trait_absent) {
      trait_text = fields[trait_column];
      have_trait = true;
    } else {
      warnings.add("no trait field",
                   who() + "five fields; the trait is written as missing");
    }
    written_trait.clear();
    if (have_trait && !is_missing_text(trait_text, missing_spellings)) {
      float value;
      // trait_number gives the text to write and the value; every candidate code equal to the
      // value is marked taken, and values of -9 are counted on their own.
      if (trait_number(trait_text, written_trait, value)) {
        for (std::size_t k = 0; k < kMissingCodeCount; ++k)
          if (value == candidate_codes[k]) code_taken[k] = true;
        if (value == -9.0f) ++summary.minus_nine;
      } else {
        // A trait that is no number is written as missing: the emptied text is then counted below
        // as missing.
        written_trait.clear();
        warnings.add("a trait that is not a number",
                     who() + "trait '" + std::string(trait_text) +
                         "' is not a number; written as missing");
      }
    }
    // The preparation gets every kept record in file order with its line and written trait; a
    // record without its trait field has no covariate fields to give.
    if (trait_absent)
      preparation.add_without_covariates(line, written_trait);
    else
      preparation.add(line, written_trait, fields);
    // Counts records written without a trait; records lacking a covariate are added after finish.
    if (written_trait.empty()) ++summary.missing;
    append_text(arena, id_text);
    append_text(arena, parent_texts[0]);
    append_text(arena, parent_texts[1]);
    append_text(arena, written_trait);
    // Records and the preparation receive one entry per kept record in the same order, so a
    // record's index serves both when the file is written.
    records.push_back(record);
  }
  close_table(table);
  if (!preparation.finish(error)) {
    error = source.input + ": " + error;
    return false;
  }
  summary.prepared = preparation.prepared(summary.trait);
  for (const std::string& lacking : preparation.lacking_lines())
    warnings.add("a covariate missing", file + ":" + lacking);
  summary.missing += summary.prepared.lacking;
  // With preparation the written values are the prepared ones, so the missing code's candidates
  // and the count of -9 are worked out again from them.
  if (preparation.active()) {  // the missing code is chosen among the values written
    std::fill(std::begin(code_taken), std::end(code_taken), false);
    summary.minus_nine = 0;
    for (double value : summary.prepared.values) {
      summary.minus_nine += static_cast<float>(value) == -9.0f;
      for (std::size_t k = 0; k < kMissingCodeCount; ++k)
        code_taken[k] = code_taken[k] || static_cast<float>(value) == candidate_codes[k];
    }
  }
  warnings.finish(file);

  std::size_t code = 0;
  while (code < kMissingCodeCount && code_taken[code]) ++code;
  if (code == kMissingCodeCount) {
    error = source.input + ": every missing code tried is a real trait value";
    return false;
  }
  summary.missing_code = kMissingCodes[code];
  summary.families = static_cast<long>(families.size());

  // Families in the order of their first record, file order inside each.
  std::pmr::vector<std::uint32_t> order(records.size(), &bulk);
  {
    // A counting sort: counts per family shifted by one, prefix sums give each family's start,
    // then indices are placed in file order; e.g. families [0,1,0] give counts [0,2,1], starts
    // [0,2,3] and order [0,2,1].
    std::vector<std::size_t> next(families.size() + 1, 0);
    for (const Record& r : records) ++next[r.family + 1];
    for (std::size_t f = 1; f < next.size(); ++f) next[f] += next[f - 1];
    for (std::uint32_t i = 0; i < records.size(); ++i)
      order[next[records[i].family]++] = i;
  }

  // Family ids are kept only when every family is a plain integer up to kLargestKeptFamily;
  // otherwise all are numbered from 1 in order of first appearance.
  bool families_kept = true;
  std::vector<int> family_number(families.size());
  for (std::size_t f = 0; f < families.size(); ++f) {
    const auto value = plain_integer_id(families[f].text, kLargestKeptFamily);
    if (!value) families_kept = false;
    family_number[f] = value ? *value : 0;
  }
  if (!families_kept)
    for (std::size_t f = 0; f < families.size(); ++f)
      family_number[f] = static_cast<int>(f + 1);

  // Both files are written under ".partial" names and renamed only after both close without error,
  // so a failed conversion leaves the files it targets as they were.
  std::string written_output = job.output + ".partial";
  std::string written_key = job.key + ".partial";
  Output ped, key;
  if (!open_output(ped, written_output, error)) return false;
  if (!open_output(key, written_key, error)) {
    std::fclose(ped.file);
    std::filesystem::remove(written_output, ignored);
    return false;
  }
  ped.put("fam id fa mo sex ");
  ped.put(plain_name(summary.prepared.name));
  ped.put("\n");
  key.put("fam\tid\torig_fam\torig_id\tfile\tline\n");

  // Views into the arena; cleared for each renumbered family, so a text id needs to be unique only
  // within its family.
  std::unordered_map<std::string_view, int> numbers;  // ids of a renumbered family
  std::size_t begin = 0;
  while (begin < order.size()) {
    const std::uint32_t family = records[order[begin]].family;
    std::size_t end = begin;
    while (end < order.size() && records[order[end]].family == family) ++end;
    const bool kept = families[family].ids_kept;
    if (!kept) {
      // Individuals numbered in file order, then parents who have no
      // record of their own, in order of first mention.
      numbers.clear();
      int next_number = 0;
      // Individuals are numbered from 1 in file order, a repeated id keeping its first number,
      // then parents without a record of their own; e.g. ids A and B with mother X give A 1, B 2,
      // X 3.
      for (std::size_t k = begin; k < end; ++k) {
        std::size_t offset = records[order[k]].texts;
        if (numbers.try_emplace(arena_text(arena, offset), next_number + 1).second)
          ++next_number;
      }
      for (std::size_t k = begin; k < end; ++k) {
        std::size_t offset = records[order[k]].texts;
        // Skips the id to reach the parents' texts.
        arena_text(arena, offset);
        for (int p = 0; p < 2; ++p) {
          const std::string_view text = arena_text(arena, offset);
          if (text == "0" || is_missing_text(text, {})) continue;
          if (numbers.try_emplace(text, next_number + 1).second) ++next_number;
        }
      }
    }
    for (std::size_t k = begin; k < end; ++k) {
      const Record& r = records[order[k]];
      std::size_t offset = r.texts;
      const std::string_view id = arena_text(arena, offset);
      const std::string_view father = arena_text(arena, offset);
      const std::string_view mother = arena_text(arena, offset);
      const std::string_view raw_trait = arena_text(arena, offset);
      // An active preparation supplies the written trait by the record's index; otherwise the raw
      // trait text is written.
      const std::string_view trait =
          preparation.active() ? preparation.text(order[k]) : raw_trait;
      // A kept family writes its stored values, 0 for an unknown parent; a renumbered one gives 0
      // for an unknown parent and otherwise the number given above, which every id and parent of
      // the family received.
      auto number = [&](std::string_view text, std::int32_t value) -> long {
        if (kept) return value;
        if (text == "0" || is_missing_text(text, {})) return 0;
        return numbers.at(text);
      };
      const long new_id = number(id, r.id);
      ped.put_int(family_number[family]);
      ped.put(" ");
      ped.put_int(new_id);
      ped.put(" ");
      ped.put_int(number(father, r.father));
      ped.put(" ");
      ped.put_int(number(mother, r.mother));
      ped.put(" ");
      ped.put_int(r.sex);
      ped.put(" ");
      // A missing trait is written as the missing code chosen above.
      ped.put(trait.empty() ? std::string_view(summary.missing_code) : trait);
      ped.put("\n");
      key.put_int(family_number[family]);
      key.put("\t");
      key.put_int(new_id);
      key.put("\t");
      // The key pairs the new family and id with the original texts, the input's base name and the
      // input line.
      key.put(families[family].text);
      key.put("\t");
      key.put(id);
      key.put("\t");
      key.put(file);
      key.put("\t");
      key.put_int(r.line);
      key.put("\n");
      ++summary.written;
    }
    begin = end;
  }
  // Both files are closed whatever the first gives; the pedigree's error is reported when both
  // fail, the key's only when the pedigree closed fine.
  const bool ped_ok = close_output(ped, job.output, error);
  std::string key_error;
  const bool key_ok = close_output(key, job.key, key_error);
  if (!ped_ok || !key_ok) {
    if (ped_ok) error = key_error;
    std::filesystem::remove(written_output, ignored);
    std::filesystem::remove(written_key, ignored);
    return false;
  }
  // The pedigree is renamed first, then its key.
  std::filesystem::rename(written_output, job.output, ignored);
  if (ignored) {
    error = job.output + ": cannot write: " + ignored.message();
    return false;
  }
  std::filesystem::rename(written_key, job.key, ignored);
  if (ignored) {
    error = job.key + ": cannot write: " + ignored.message();
    return false;
  }
  return true;
}

}  // namespace prep
