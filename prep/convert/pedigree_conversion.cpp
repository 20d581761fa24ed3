// Turns a user's pedigree table into a file that pedscreen reads as meant:
// integer ids, 0 for unknown parents, sex 1 or 2, one missing code, one
// record per line, families in blocks; and the key back to the original
// ids, files and lines. What the table says comes from the one reader.
#include "prep/convert/pedigree_conversion.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <unordered_set>

#include "analysis/key_layout.h"
#include "prep/convert/huge_pages.h"
#include "prep/convert/conversion_parts.h"
#include "prep/read/family_order.h"
#include "prep/read/ids.h"
#include "prep/trait/common_codes.h"
#include "prep/read/table.h"
#include "prep/read/values.h"
#include "prep/read/text_numbers.h"
#include "prep/read/kept_ids.h"
#include "prep/trait/missing_code.h"

namespace prep {
namespace conversion {

using trait::kMissingCodes;
constexpr std::size_t kMissingCodeCount = std::size(kMissingCodes);

constexpr std::int32_t kTextId = -1;  // the id is not kept as it is

std::string base_name(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

void append_text(HugeText& arena, std::string_view text) {
  arena.append(text);
  arena.push_back('\0');
}

// The text at `offset` in the arena and the offset after it.
std::string_view arena_text(const HugeText& arena, std::size_t& offset) {
  const char* start = arena.data() + offset;
  const std::size_t length = std::strlen(start);
  offset += length + 1;
  return {start, length};
}

// A written id kept as it is (see kept_ids.h).
std::optional<int> kept_id(std::string_view text, int largest) {
  return prep::kept_id(id_of(text), largest);
}

// `shown` is the name the user gave: the file is written beside it first.
bool open_output(Output& output, const std::string& path, const std::string& shown,
                 std::string& error) {
  output.file = std::fopen(path.c_str(), "wb");
  if (!output.file) error = shown + ": cannot write: " + std::strerror(errno);
  return output.file != nullptr;
}

bool close_output(Output& output, const std::string& path, std::string& error) {
  output.flush();
  if (std::fclose(output.file) != 0 && !output.failed) {
    output.failed = true;
    output.reason = std::strerror(errno);
  }
  if (output.failed) error = path + ": cannot write: " + output.reason;
  return !output.failed;
}

bool outputs_are_new(const ConversionJob& job, std::string& error) {
  std::error_code ignored;
  for (const std::string* target : {&job.output, &job.key})
    for (const std::string* input :
         {&job.source.input, &job.source.pheno, &job.source.dat})
      if (!input->empty() && std::filesystem::equivalent(*target, *input, ignored)) {
        error = *target + " is an input file; choose another output name";
        return false;
      }
  if (job.output == job.key) {
    error = job.output + ": the pedigree and its key need different names";
    return false;
  }
  return true;
}

// The trait as pedscreen reads it, added to the arena: a point for a
// decimal comma, e for an exponent letter d. Returns it as written there.
std::string_view append_written_trait(HugeText& arena, std::string_view trait) {
  const std::size_t start = arena.size();
  arena.append(trait);
  for (std::size_t k = start; k < arena.size(); ++k) {
    char& c = arena[k];
    if (c == ',') c = '.';
    if (c == 'd' || c == 'D') c = 'e';
  }
  arena.push_back('\0');
  return std::string_view(arena).substr(start, trait.size());
}

void note_value(Conversion& c, float value) {
  c.missing_code.take(value);
  c.codes.add(value);
}

std::uint32_t family_of(Conversion& c, std::string_view fam, ConversionSummary& summary,
                        Messages& messages, std::uint64_t line) {
  std::uint32_t family = c.previous_family;
  const std::string_view key = id_key(fam, c.scratch);
  if (family == UINT32_MAX || c.families[family].key != key) {
    const auto next = static_cast<std::uint32_t>(c.families.size());
    family = c.family_index.find_or_add(
        key, next, [&c](std::uint32_t k) { return std::string_view(c.families[k].key); });
    if (family == next)
      c.families.push_back(Family{std::string(fam), std::string(key), true, 0});
  }
  if (family != c.previous_family && c.families[family].count > 0 && !summary.regrouped) {
    summary.regrouped = true;
    messages.record(line,
                    "family " + std::string(fam) +
                        " appeared in an earlier block; every family goes in one block, "
                        "in the order of the ids");
  }
  c.previous_family = family;
  ++c.families[family].count;
  return family;
}

void store(Conversion& c, const Record& r, ConversionSummary& summary, Messages& messages,
           trait::TraitPreparation& preparation) {
  const std::uint32_t family = family_of(c, r.text[kFamily], summary, messages, r.line);
  Family& fam = c.families[family];
  Stored stored{static_cast<std::uint32_t>(r.line), family,        0, 0, 0,
                static_cast<std::int8_t>(r.sex),    c.arena.size()};
  const auto id = kept_id(r.text[kIndividual], kLargestKeptId);
  stored.id = id ? *id : kTextId;
  fam.ids_kept = fam.ids_kept && id;
  std::int32_t* parents[2] = {&stored.father, &stored.mother};
  for (int p = 0; p < 2; ++p) {
    const std::string_view text = r.text[kFather + p];
    if (id_of(text).unknown_parent()) continue;
    const auto value = kept_id(text, kLargestKeptId);
    *parents[p] = value ? *value : kTextId;
    fam.ids_kept = fam.ids_kept && value;
  }
  if (r.sex == 0) summary.unknown_sex = true;
  append_text(c.arena, r.text[kIndividual]);
  append_text(c.arena, id_key(r.text[kIndividual], c.scratch));
  for (int p = 0; p < 2; ++p) {
    const std::string_view text = r.text[kFather + p];
    append_text(c.arena, id_of(text).unknown_parent() ? std::string_view()
                                                      : id_key(text, c.scratch));
  }
  std::string_view trait;
  if (r.trait_state == TraitState::value) {
    trait = append_written_trait(c.arena, r.text[kTrait]);
    note_value(c, r.trait);
    if (r.trait == -9.0f) ++summary.minus_nine;
  } else {
    append_text(c.arena, {});
    ++summary.missing;
  }
  // The trait's covariates are gathered record by record, in the order the
  // records are kept: record k of the conversion is record k of the fit.
  preparation.add(static_cast<long>(r.line), trait, r.columns);
  c.records.push_back(stored);
}

// Why the reading stopped short of the end. Always false.
bool stop_reading(const Table& table, const Messages& messages, std::string& error) {
  // A read error stops at no line of the file.
  error = table.stop_line() == 0
              ? messages.file + ": " + table.stopped()
              : messages.file + ":" + std::to_string(table.stop_line()) + ": " +
                    table.stopped();
  return false;
}

// Reads every record: a record that cannot be read is dropped and said so;
// the other findings are shown, the first few of each kind.
// A study of several traits judges each trait apart (`each_trait`): the
// table's own trait is then passed over here, and `kept` takes every
// record kept, for the traits' values.
bool read_all(Table& table, Conversion& c, ConversionSummary& summary, Messages& messages,
              trait::TraitPreparation& preparation, std::string& error,
              const std::function<void(const Record&)>& kept) {
  const bool each_trait = static_cast<bool>(kept);
  Record record;
  while (table.next(record)) {
    ++summary.read;
    bool usable = record.usable;
    for (const Finding& finding : record.findings) {
      if (each_trait && (finding.kind == FindingKind::trait_not_finite ||
                         finding.kind == FindingKind::trait_not_number))
        continue;
      if (loses_record(finding.kind)) {
        messages.record(finding.line, "dropped: " + describe(finding));
      } else if (finding.kind == FindingKind::trait_not_finite) {
        messages.record(finding.line, "error: " + describe(finding));
        ++c.not_finite;
      } else {
        messages.add(finding, record.usable
                                  ? "family " + std::string(record.text[kFamily]) +
                                        " individual " +
                                        std::string(record.text[kIndividual]) + ": "
                                  : std::string());
      }
    }
    if (!usable) {
      ++summary.dropped;
      continue;
    }
    store(c, record, summary, messages, preparation);
    if (each_trait) kept(record);
  }
  messages.finish();
  if (each_trait) return table.stopped().empty() || stop_reading(table, messages, error);
  summary.taken_as_missing = table.dropped();
  if (!table.stopped().empty()) return stop_reading(table, messages, error);
  if (c.not_finite > 0) {
    error = messages.file + ": " + std::to_string(c.not_finite) +
            " trait values are not finite 4-byte reals; mend them or mark them missing";
    return false;
  }
  return true;
}

// The .fam and its phenotype file: who matched, and who is in one only.
bool report_join(const Table& table, const std::string& pheno,
                 const ConversionMessages& messages, ConversionSummary& summary,
                 std::string& error) {
  const JoinSummary& join = table.join();
  summary.pheno_only = static_cast<long>(join.pheno_only);
  for (const std::string& note : join.notes) messages({{}, std::nullopt, note});
  const auto examples = [](const std::vector<std::string>& ids, std::uint64_t count) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? " (" : ", ") + id;
    return text + (count > ids.size() ? ", ...)" : ")");
  };
  std::string joined = "joined with " + base_name(pheno) + ": " +
                       std::to_string(join.matched) + " matched";
  if (join.fam_only > 0)
    joined += ", " + std::to_string(join.fam_only) + " only in " + join.pedigree +
              examples(join.fam_only_examples, join.fam_only);
  if (join.pheno_only > 0)
    joined += ", " + std::to_string(join.pheno_only) + " only in the phenotype file" +
              examples(join.pheno_only_examples, join.pheno_only);
  messages({{}, std::nullopt, joined});
  if (join.matched > 0) return true;
  error = pheno + ": no person of the phenotype file is in " + join.pedigree +
          (join.by_individual ? " (the individual ids must match)"
                              : " (FID and IID must both match)");
  return false;
}

// The records in the order written (family_order.h): the file's own, or,
// when a family was split over blocks, that of the families' ids and then
// of the records' own.
HugeVector<std::uint32_t> written_order(const Conversion& c, bool split) {
  HugeVector<std::uint32_t> order;
  if (!split) {
    order.resize(c.records.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    return order;
  }
  const std::vector<std::uint32_t> place =
      family_places(c.families.size(), [&c](std::uint32_t f, std::uint32_t g) {
        return id_key_before(c.families[f].key, c.families[g].key);
      });
  const auto id_key_of = [&c](std::uint32_t i) {
    std::size_t offset = c.records[i].texts;
    arena_text(c.arena, offset);  // as written
    return arena_text(c.arena, offset);
  };
  split_family_order(
      c.records.size(), c.families.size(),
      [&](std::uint32_t i) { return place[c.records[i].family]; },
      [&](std::uint32_t a, std::uint32_t b) {
        return id_key_before(id_key_of(a), id_key_of(b));
      },
      order);
  return order;
}

// Family numbers as written: the file's own when every one fits, else
// 1, 2, ... in the order the families are written.
std::vector<int> family_numbers(const Conversion& c,
                                const HugeVector<std::uint32_t>& order) {
  std::vector<int> numbers(c.families.size());
  bool kept = true;
  for (std::size_t f = 0; f < c.families.size(); ++f) {
    const auto value = kept_id(c.families[f].text, kLargestKeptFamily);
    kept = kept && value;
    numbers[f] = value ? *value : 0;
  }
  if (!kept) {
    int next = 0;
    std::uint32_t previous = UINT32_MAX;
    for (const std::uint32_t i : order) {
      const std::uint32_t family = c.records[i].family;
      if (family != previous) numbers[family] = ++next;
      previous = family;
    }
  }
  return numbers;
}

// Individuals of a renumbered family in the order written, then parents who
// have no record of their own, in order of first mention: the new id, father and
// mother of each record of the family, 0 for an unknown parent.
void number_members(const Conversion& c, const std::uint32_t* begin,
                    const std::uint32_t* end, TextNumbers& numbers,
                    std::vector<std::array<int, 3>>& members) {
  const auto size = static_cast<std::size_t>(end - begin);
  numbers.clear(size);
  members.resize(size);
  for (std::size_t k = 0; k < size; ++k) {
    std::size_t offset = c.records[begin[k]].texts;
    arena_text(c.arena, offset);  // as written
    members[k][0] = numbers.number(arena_text(c.arena, offset));
  }
  for (std::size_t k = 0; k < size; ++k) {
    std::size_t offset = c.records[begin[k]].texts;
    arena_text(c.arena, offset);
    arena_text(c.arena, offset);
    for (std::size_t p = 1; p <= 2; ++p) {
      const std::string_view key = arena_text(c.arena, offset);
      members[k][p] = key.empty() ? 0 : numbers.number(key);
    }
  }
}

struct Writers {
  std::vector<Written> written;  // every record, in the order written
  bool unknown_sex_ok = false;
  long sex_filled = 0;    // unknown sexes of non-parents written as 1
  long sex_unknown = 0;   // sexes written as 0
  long sex_fillable = 0;  // of those, nobody's parents: --unknown-sex-ok screens them
  std::vector<std::int8_t> sexes;           // of the family being written
  TextNumbers numbers;                      // of a family with text ids
  std::vector<std::array<int, 3>> members;  // its records' new id, father, mother
};

// With --unknown-sex-ok: the unknown sex of a person who is nobody's parent
// is written as 1, since sex enters only pedscreen's checks of parents.
// Without it such people are counted, so that the stop they cause can name
// the option.
void fill_unknown_sexes(const Conversion& c, const std::uint32_t* begin,
                        const std::uint32_t* end, Writers& out) {
  std::vector<std::int8_t>& sexes = out.sexes;
  sexes.clear();
  bool unknown = false;
  for (const std::uint32_t* k = begin; k != end; ++k) {
    sexes.push_back(c.records[*k].sex);
    unknown = unknown || c.records[*k].sex == 0;
  }
  if (!unknown) return;
  std::unordered_set<std::string_view> parents;
  for (const std::uint32_t* k = begin; k != end; ++k) {
    std::size_t offset = c.records[*k].texts;
    arena_text(c.arena, offset);
    arena_text(c.arena, offset);
    for (int p = 0; p < 2; ++p) parents.insert(arena_text(c.arena, offset));
  }
  for (std::size_t k = 0; k < sexes.size(); ++k) {
    std::size_t offset = c.records[begin[k]].texts;
    arena_text(c.arena, offset);
    if (sexes[k] != 0 || parents.count(arena_text(c.arena, offset))) continue;
    if (!out.unknown_sex_ok) {
      ++out.sex_fillable;
      continue;
    }
    sexes[k] = 1;
    ++out.sex_filled;
  }
}

void write_family(const Conversion& c, const std::uint32_t* begin,
                  const std::uint32_t* end, int family_number, Writers& out) {
  const Family& family = c.families[c.records[*begin].family];
  if (!family.ids_kept) number_members(c, begin, end, out.numbers, out.members);
  fill_unknown_sexes(c, begin, end, out);
  const std::vector<std::int8_t>& sexes = out.sexes;
  for (const std::uint32_t* k = begin; k != end; ++k) {
    const Stored& r = c.records[*k];
    const auto member = static_cast<std::size_t>(k - begin);
    const auto number = [&](std::size_t role, std::int32_t value) {
      return family.ids_kept ? value : out.members[member][role];
    };
    const std::int32_t sex = sexes[member];
    out.sex_unknown += sex == 0;
    out.written.push_back(Written{family_number, number(0, r.id), number(1, r.father),
                                  number(2, r.mother), sex, *k});
  }
}

// Every record numbered as written, in the order written; the summary
// takes the sexes.
std::vector<Written> written_records(const Conversion& c, bool unknown_sex_ok,
                                     ConversionSummary& summary) {
  Writers out;
  out.unknown_sex_ok = unknown_sex_ok;
  out.written.reserve(c.records.size());
  const HugeVector<std::uint32_t> order = written_order(c, summary.regrouped);
  const std::vector<int> numbers = family_numbers(c, order);
  for (std::size_t begin = 0, end = 0; begin < order.size(); begin = end) {
    const std::uint32_t family = c.records[order[begin]].family;
    while (end < order.size() && c.records[order[end]].family == family) ++end;
    write_family(c, order.data() + begin, order.data() + end, numbers[family], out);
  }
  summary.written = static_cast<long>(out.written.size());
  summary.sex_filled = out.sex_filled;
  summary.unknown_sex = out.sex_unknown > 0;
  summary.sex_unknown = out.sex_unknown;
  summary.sex_fillable = out.sex_fillable;
  return std::move(out.written);
}

// The id of a stored record as written in the input.
std::string_view written_id(const Conversion& c, const Stored& r) {
  std::size_t offset = r.texts;
  return arena_text(c.arena, offset);
}

void put_key_line(Output& key, const Conversion& c, const Written& w,
                  std::string_view file) {
  // The key's columns, in key_layout's order.
  constexpr char tab = key_layout::kSeparator;
  const Stored& r = c.records[w.stored];
  key.put_int(w.family);
  key.put(tab);
  key.put_int(w.id);
  key.put(tab);
  key.put(c.families[r.family].text);
  key.put(tab);
  key.put(written_id(c, r));
  key.put(tab);
  key.put(file);
  key.put(tab);
  key.put_int(r.line);
  key.put('\n');
}

// The pedigree's five numbers of a record, each followed by a blank.
void put_numbers(Output& ped, const Written& w) {
  for (long value : {w.family, w.id, w.father, w.mother, w.sex}) {
    ped.put_int(value);
    ped.put(' ');
  }
}

// Writes the pedigree and the key beside their final names, then renames
// them, so that a failed conversion leaves no half-written file.
bool write_outputs(const Conversion& c, const ConversionJob& job,
                   const trait::TraitPreparation& preparation, ConversionSummary& summary,
                   std::string& error) {
  const std::string partial_ped = job.output + ".partial",
                    partial_key = job.key + ".partial";
  struct {
    Output ped, key;
  } out;
  std::error_code ignored;
  if (!open_output(out.ped, partial_ped, job.output, error)) return false;
  if (!open_output(out.key, partial_key, job.key, error)) {
    std::fclose(out.ped.file);
    std::filesystem::remove(partial_ped, ignored);
    return false;
  }
  out.ped.put("fam id fa mo sex ");
  out.ped.put(plain_name(summary.prepared.name));
  out.ped.put('\n');
  out.key.put(key_layout::kHeader);
  out.key.put('\n');
  for (const Written& w : written_records(c, job.source.unknown_sex_ok, summary)) {
    put_numbers(out.ped, w);
    std::size_t offset = c.records[w.stored].texts;
    for (int skipped = 0; skipped < 4; ++skipped) arena_text(c.arena, offset);
    const std::string_view trait = preparation.active()
                                       ? std::string_view(preparation.text(w.stored))
                                       : arena_text(c.arena, offset);
    out.ped.put(trait.empty() ? std::string_view(summary.missing_code) : trait);
    out.ped.put('\n');
    put_key_line(out.key, c, w, summary.input_name);
  }
  const bool ped_ok = close_output(out.ped, job.output, error);
  std::string key_error;
  const bool key_ok = close_output(out.key, job.key, key_error);
  if (!ped_ok || !key_ok) {
    if (ped_ok) error = key_error;
    std::filesystem::remove(partial_ped, ignored);
    std::filesystem::remove(partial_key, ignored);
    return false;
  }
  for (const auto& [from, to] :
       {std::pair{partial_ped, job.output}, {partial_key, job.key}}) {
    std::filesystem::rename(from, to, ignored);
    if (ignored) {
      error = to + ": cannot write: " + ignored.message();
      return false;
    }
  }
  return true;
}

// Adjusts and transforms the trait as asked, once every record is read. A
// record with the trait but without a covariate is written as missing;
// the missing code is then chosen among the values written.
bool prepare_trait(trait::TraitPreparation& preparation, const Conversion& c,
                   trait::MissingCodeChooser& missing_code, ConversionSummary& summary,
                   Messages& messages, std::string& error) {
  if (!preparation.finish(error)) return false;
  summary.prepared = preparation.prepared(summary.trait);
  // Record k of the fit is record k of the conversion.
  summary.prepared.sexes.reserve(c.records.size());
  for (const Stored& record : c.records) summary.prepared.sexes.push_back(record.sex);
  if (!preparation.active()) return true;
  const std::vector<trait::LackingRecord> lacking = preparation.lacking_records();
  const auto shown = static_cast<std::size_t>(kWarningsShown);
  for (std::size_t k = 0; k < lacking.size() && k < shown; ++k)
    messages.record(static_cast<std::uint64_t>(lacking[k].line), lacking[k].words);
  if (lacking.size() > shown)
    messages.about_file(std::to_string(lacking.size() - shown) +
                        " more records with the trait written as missing for want of a "
                        "covariate");
  summary.missing += summary.prepared.lacking;
  missing_code.forget();
  summary.minus_nine = 0;
  for (double value : summary.prepared.values) {
    const auto written = static_cast<float>(value);
    summary.minus_nine += written == -9.0f;
    missing_code.take(written);
  }
  return true;
}

void reserve_for(Conversion& c, trait::TraitPreparation& preparation,
                 const std::string& input) {
  std::error_code unknown;
  const auto bytes = std::filesystem::file_size(input, unknown);
  if (unknown || bytes >= (std::uintmax_t{1} << 34)) return;
  // The ids and traits take no more room than the file, a record at least a
  // dozen bytes of it, a family mostly several records.
  c.arena.reserve(static_cast<std::size_t>(bytes));
  c.records.reserve(static_cast<std::size_t>(bytes / 12));
  preparation.reserve(static_cast<std::size_t>(bytes / 12));
  c.families.reserve(static_cast<std::size_t>(bytes / 64));
}

// " fam id father": names, each after a blank.
std::string words_of(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

// The columns a covariate may be, as a .dat names them: " sex; in
// study.dat age (C), height bmi (T)".
std::string linkage_listing(const Header& header, const std::string& dat) {
  std::string text = " sex; in " + dat;
  const char* kinds[] = {"C", "T", "A"};
  bool first = true;
  for (const char* kind : kinds) {
    std::vector<std::string> named;
    for (std::size_t c = 0; c < header.names.size(); ++c)
      if (header.linkage_codes[c] == kind[0]) named.push_back(header.names[c]);
    if (named.empty()) continue;
    text += (first ? "" : ",") + words_of(named) + " (" + kind + ")";
    first = false;
  }
  return text;
}

// The input as the table reads it: a column the trait is adjusted for is no
// trait to choose.
InputChoice reading(const InputChoice& source, const trait::TraitRequest& preparation) {
  InputChoice choice = source;
  const std::vector<std::string> covariates = preparation.columns();
  choice.not_traits.insert(choice.not_traits.end(), covariates.begin(), covariates.end());
  return choice;
}

}  // namespace conversion

using namespace conversion;

std::string key_path_for(const std::string& output) {
  std::filesystem::path path(output);
  if (path.extension() == ".ped") return path.replace_extension(".key").string();
  return output + ".key";
}

bool trait_columns(const InputChoice& source, const trait::TraitRequest& preparation,
                   std::vector<std::string>& names, std::string& error) {
  names.clear();
  Table table;
  if (table.open(reading(source, preparation), "", true, error) != OpenStatus::ok)
    return false;
  for (const std::string& name : table.trait_names()) names.push_back(name);
  return true;
}

std::string message_line(const ConversionMessage& message) {
  if (message.file.empty()) return message.words;
  if (!message.line) return message.file + ": " + message.words;
  return message.file + ":" + std::to_string(*message.line) + ": " + message.words;
}

bool convert_pedigree(const ConversionJob& job, ConversionSummary& summary,
                      const ConversionMessages& messages, std::string& error) {
  summary = ConversionSummary{};
  summary.input_name = base_name(job.source.input);
  if (!outputs_are_new(job, error)) return false;
  Table table;
  const OpenStatus opened =
      table.open(reading(job.source, job.preparation), job.trait, false, error);
  if (opened != OpenStatus::ok) {
    summary.usage_error = opened == OpenStatus::usage;
    return false;
  }
  const Header& header = table.header();
  summary.form = shown_form(header);
  summary.trait = header.trait_name;
  Messages shown{messages, summary.input_name, {}, {}};
  for (const Finding& finding : header.findings)
    shown.record(finding.line, describe(finding));
  trait::TraitPreparation preparation(job.preparation, header.missing);
  if (preparation.active()) {
    // With a phenotype file, a covariate may be any column of either file;
    // a .dat offers its covariates (C) first.
    const std::string listing =
        !job.source.pheno.empty()
            ? words_of(header.names) + " (" + summary.input_name + ") and" +
                  words_of(header.pheno_names) + " (" + base_name(job.source.pheno) + ")"
        : !job.source.dat.empty() ? linkage_listing(header, base_name(job.source.dat))
                                  : std::string();
    if (!preparation.bind(table.column_names(), header.roles.sex, error, listing)) {
      error = job.source.input + ": " + error;
      return false;
    }
    table.keep_columns();
  }
  Conversion c;
  reserve_for(c, preparation, job.source.input);
  if (!read_all(table, c, summary, shown, preparation, error)) return false;
  if (!job.source.pheno.empty() &&
      !report_join(table, job.source.pheno, messages, summary, error))
    return false;
  if (!prepare_trait(preparation, c, c.missing_code, summary, shown, error)) {
    error = job.source.input + ": " + error;
    return false;
  }
  const std::size_t code = c.missing_code.free_code();
  if (code == kMissingCodeCount) {
    error = job.source.input + ": every missing code tried is a real trait value";
    return false;
  }
  summary.missing_code = kMissingCodes[code];
  summary.families = static_cast<long>(c.families.size());
  summary.common_codes = c.codes.text();
  return write_outputs(c, job, preparation, summary, error);
}

}  // namespace prep
