// A study read once for all of its traits, each converted from memory as
// convert would convert it alone.
#include "prep/convert/study.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>

#include "analysis/key_layout.h"
#include "prep/convert/conversion_parts.h"
#include "prep/read/values.h"
#include "prep/trait/float_text.h"

namespace prep {

using namespace conversion;

namespace {

// The texts of one column, record by record in the order kept.
struct ColumnTexts {
  // Keeps every record's field of one column in a single string, with ends[i] the offset where
  // record i's field ends: fields "1.5", "" and "7" give text "1.57" and ends {3, 3, 4}, so at(1)
  // is empty and at(2) is "7".
  std::string text;
  std::vector<std::uint32_t> ends;
  bool add(std::string_view field) {
    text.append(field);
    ends.push_back(static_cast<std::uint32_t>(text.size()));
    // Offsets are 32-bit, so add reports false once the text grows past UINT32_MAX; the field is
    // appended anyway, and the caller must check the result and give up.
    return text.size() <= UINT32_MAX;
  }
  std::string_view at(std::size_t record) const {
    // Record 0 starts at offset 0, any later one where the record before it ended; `record` must
    // be below ends.size().
    const std::uint32_t start = record == 0 ? 0 : ends[record - 1];
    return std::string_view(text).substr(start, ends[record] - start);
  }
};

// The first column of `names` from `first` on that is `name`, case ignored;
// names.size() when none is.
std::size_t column_of(const std::vector<std::string>& names, std::size_t first,
                      const std::string& name) {
  // Starting at `first` lets a trait be looked for only among the phenotype file's columns.
  for (std::size_t c = first; c < names.size(); ++c)
    if (same_name(names[c], name)) return c;
  return names.size();
}

}  // namespace

// Everything read once and shared by every trait's conversion and by the writers; read replaces it
// whole.
struct Study::State {
  InputChoice source;
  trait::TraitRequest request;
  Header header;
  std::vector<std::string> column_names;
  std::string listing;  // the columns a covariate may be, for its error
  Conversion c;
  ConversionSummary summary;
  std::vector<Written> written;
  std::vector<KeyRow> key;
  std::vector<std::string> traits;
  std::vector<std::size_t> trait_columns;
  std::vector<ColumnTexts> trait_texts;  // by trait, then record kept
  std::vector<std::size_t> covariate_columns;
  std::vector<ColumnTexts> covariate_texts;
  std::vector<std::uint64_t> value_lines;  // where each record's values stand
  std::string values_file;                 // the file they stand in, when not the input

  // A record's row as the trait's preparation reads its covariates.
  struct Row {
    // Refers to the state, so a Row is only usable while the Study that made it lives.
    const State& state;
    std::size_t record;
    // Finds the covariate slot holding `column` by a linear search; a column not collected as a
    // covariate reads as an empty field.
    std::string_view operator[](std::size_t column) const {
      for (std::size_t k = 0; k < state.covariate_columns.size(); ++k)
        if (state.covariate_columns[k] == column)
          return state.covariate_texts[k].at(record);
      return {};
    }
  };
};

Study::Study() : state_(std::make_unique<State>()) {}
Study::~Study() = default;

std::size_t Study::traits() const { return state_->traits.size(); }
const std::string& Study::trait_name(std::size_t t) const { return state_->traits[t]; }
const ConversionSummary& Study::summary() const { return state_->summary; }
const std::vector<KeyRow>& Study::key() const { return state_->key; }
const std::string& Study::input_name() const { return state_->summary.input_name; }

bool Study::read(const InputChoice& source, const trait::TraitRequest& preparation,
                 const std::vector<std::string>& traits,
                 const ConversionMessages& messages, std::string& error) {
  // A fresh state, so a failed read leaves no traits, columns or counts of an earlier one behind.
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.source = source;
  s.request = preparation;
  s.traits = traits;
  s.summary.input_name = base_name(source.input);
  Table table;
  // Every column is kept because all the requested traits, not just the one opened with, must be
  // read from each record.
  table.keep_every_column();
  const OpenStatus opened = table.open(reading(source, preparation),
                                       traits.empty() ? "" : traits[0], false, error);
  if (opened != OpenStatus::ok) {
    // A usage failure is told apart so the caller knows the options named a column that is not
    // there.
    s.summary.usage_error = opened == OpenStatus::usage;
    return false;
  }
  s.header = table.header();
  const Header& header = s.header;
  s.summary.form = shown_form(header);
  Messages shown{messages, s.summary.input_name, {}, {}};
  for (const Finding& finding : header.findings)
    shown.record(finding.line, describe(finding));
  s.column_names = table.column_names();
  // Bound here only to check that the covariates and transform name real columns; each trait's
  // convert binds its own preparation again.
  trait::TraitPreparation bound(preparation, header.missing);
  if (bound.active()) {
    s.listing = !source.pheno.empty()
                    ? words_of(header.names) + " (" + s.summary.input_name + ") and" +
                          words_of(header.pheno_names) + " (" + base_name(source.pheno) +
                          ")"
                : !source.dat.empty() ? linkage_listing(header, base_name(source.dat))
                                      : std::string();
    if (!bound.bind(s.column_names, header.roles.sex, error, s.listing)) {
      error = source.input + ": " + error;
      return false;
    }
  }
  // Each trait's column: in the phenotype file when there is one.
  const std::size_t first = source.pheno.empty() ? 0 : header.names.size();
  for (const std::string& name : traits) {
    const std::size_t column = column_of(s.column_names, first, name);
    if (column == s.column_names.size()) {
      error = source.input + ": no trait column named '" + name + "'";
      s.summary.usage_error = true;
      return false;
    }
    s.trait_columns.push_back(column);
  }
  s.trait_texts.resize(traits.size());
  // "sex" means the column with the sex role; a name found in no column is passed over, and a
  // column named twice is collected once.
  for (const std::string& name : preparation.columns()) {
    const std::size_t column =
        same_name(name, "sex") ? header.roles.sex : column_of(s.column_names, 0, name);
    if (column < s.column_names.size() &&
        std::find(s.covariate_columns.begin(), s.covariate_columns.end(), column) ==
            s.covariate_columns.end())
      s.covariate_columns.push_back(column);
  }
  s.covariate_texts.resize(s.covariate_columns.size());
  bool fits = true;
  // Called for each kept record, in the order read_all keeps them, so index k of every column's
  // texts and of value_lines is record k of s.c.records, as convert assumes.
  const auto kept = [&s, &fits](const Record& record) {
    const auto field = [&record](std::size_t column) {
      return column < record.columns.size() ? record.columns[column] : std::string_view();
    };
    for (std::size_t t = 0; t < s.trait_columns.size(); ++t)
      fits = s.trait_texts[t].add(field(s.trait_columns[t])) && fits;
    for (std::size_t k = 0; k < s.covariate_columns.size(); ++k)
      fits = s.covariate_texts[k].add(field(s.covariate_columns[k])) && fits;
    s.value_lines.push_back(record.value_line);
  };
  // The reading itself prepares nothing: each trait is prepared apart.
  trait::TraitPreparation none(trait::TraitRequest{}, header.missing);
  if (!read_all(table, s.c, s.summary, shown, none, error, kept)) return false;
  // Checked after the whole read, since the collector cannot stop it midway.
  if (!fits) {
    error = source.input + ": a trait column holds more than 4 GB of text";
    return false;
  }
  if (!source.pheno.empty() &&
      !report_join(table, source.pheno, messages, s.summary, error))
    return false;
  // Where the trait values stand, so a dropped value is reported against that file rather than the
  // input.
  s.values_file = table.dropped().file;
  // Decides which records are written and how unknown sexes are written, counting them into the
  // summary.
  s.written = written_records(s.c, source.unknown_sex_ok, s.summary);
  s.summary.families = static_cast<long>(s.c.families.size());
  s.key.reserve(s.written.size());
  // One key row per written record, pairing its written numbers with the original family text, id
  // and line.
  for (const Written& w : s.written) {
    const Stored& r = s.c.records[w.stored];
    s.key.push_back(KeyRow{w.family, w.id, w.sex, s.c.families[r.family].text,
                           std::string(written_id(s.c, r)), r.line});
  }
  return true;
}

bool Study::convert(std::size_t t, TraitRecords& out, std::string& error) const {
  const State& s = *state_;
  out = TraitRecords{};
  // Each trait works on a copy of the shared summary; its messages go into out.messages rather
  // than to a caller's handler.
  ConversionSummary& summary = out.summary;
  summary = s.summary;
  summary.trait = s.traits[t];
  // The reading counted the trait it opened with; each trait counts its own.
  summary.missing = 0;
  summary.minus_nine = 0;
  // Stays true through every early return while a preparation is asked for, and is cleared only on
  // success below.
  out.fatal = s.request.active();
  const std::string& input = s.source.input;
  const ConversionMessages say = [&out](const ConversionMessage& message) {
    out.messages.push_back(message);
  };
  Messages shown{say, s.summary.input_name, {}, {}};
  trait::TraitPreparation preparation(s.request, s.header.missing);
  if (preparation.active() &&
      !preparation.bind(s.column_names, s.header.roles.sex, error, s.listing)) {
    error = input + ": " + error;
    return false;
  }
  const std::size_t n = s.c.records.size();
  trait::MissingCodeChooser missing_code;
  CommonCodes codes;
  DroppedValues dropped;
  dropped.file = s.values_file;
  long not_finite = 0;
  // Both indexed by stored record; present marks the records whose trait text is a usable number.
  std::vector<float> values(n, 0.0f);
  std::vector<char> present(n, 0);
  const ColumnTexts& texts = s.trait_texts[t];
  for (std::size_t k = 0; k < n; ++k) {
    const Stored& record = s.c.records[k];
    const std::string_view text = texts.at(k);
    float value = 0.0f;
    const TraitState state = trait_of(text, s.header, value);
    const Finding finding{state == TraitState::not_finite ? FindingKind::trait_not_finite
                                                          : FindingKind::trait_not_number,
                          record.line, 0, 0, std::string()};
    switch (state) {
      case TraitState::value:
        values[k] = value;
        present[k] = 1;
        missing_code.take(value);
        codes.add(value);
        // Adds 1 for each real value equal to -9, a value often meant as missing.
        summary.minus_nine += value == -9.0f;
        break;
      case TraitState::missing:
        ++summary.missing;
        break;
      // A text that is no number counts as missing, is reported with its family and individual,
      // and is recorded at its value line as taken as missing.
      case TraitState::not_number: {
        ++summary.missing;
        Finding said = finding;
        said.text = std::string(text);
        shown.add(said, "family " + s.c.families[record.family].text + " individual " +
                            std::string(written_id(s.c, record)) + ": ");
        dropped.add(s.value_lines[k], text);
        break;
      }
      // Not finite counts as missing too but is an error; the conversion fails once all records
      // have been looked at, so each bad value is reported.
      case TraitState::not_finite: {
        ++summary.missing;
        Finding said = finding;
        said.text = std::string(text);
        shown.record(record.line, "error: " + describe(said));
        ++not_finite;
        break;
      }
    }
    // Every record reaches the preparation, with its text only when it held a number, so
    // non-numbers are seen there as missing.
    preparation.add(static_cast<long>(record.line),
                    present[k] ? text : std::string_view(), State::Row{s, k});
  }
  // Messages are flushed before the not-finite failure so the reported values still reach the
  // caller.
  shown.finish();
  summary.taken_as_missing = dropped;
  if (not_finite > 0) {
    error = s.summary.input_name + ": " + std::to_string(not_finite) +
            " trait values are not finite 4-byte reals; mend them or mark them missing";
    return false;
  }
  if (!prepare_trait(preparation, s.c, missing_code, summary, shown, error)) {
    error = input + ": " + error;
    return false;
  }
  // The first code no real value equals; the index past the end means every code collided.
  const std::size_t code = missing_code.free_code();
  if (code == std::size(trait::kMissingCodes)) {
    error = input + ": every missing code tried is a real trait value";
    return false;
  }
  summary.missing_code = trait::kMissingCodes[code];
  summary.common_codes = codes.text();
  out.missing_value = trait::kMissingValues[code];
  out.records.reserve(s.written.size());
  const std::vector<double>& prepared = summary.prepared.values;
  for (const Written& w : s.written) {
    float value = out.missing_value;
    // Prepared values that are not finite, like absent raw values, are written as the missing
    // value.
    if (preparation.active()) {
      if (std::isfinite(prepared[w.stored]))
        value = static_cast<float>(prepared[w.stored]);
    } else if (present[w.stored]) {
      value = values[w.stored];
    }
    out.records.push_back(
        analysis::PedigreeRecord{w.family, w.id, w.father, w.mother, w.sex, value});
  }
  out.fatal = false;
  return true;
}

namespace {

// Writes a file beside `path` through `fill`, then renames it: a failure
// leaves no half-written file.
bool write_whole(const std::string& path, const std::function<void(Output&)>& fill,
                 std::string& error) {
  // The partial file sits beside the target so the rename stays within one directory.
  const std::string partial = path + ".partial";
  Output out;
  if (!open_output(out, partial, path, error)) return false;
  fill(out);
  std::error_code ignored;
  // A failed close removes the partial file so no half-written one remains.
  if (!close_output(out, path, error)) {
    std::filesystem::remove(partial, ignored);
    return false;
  }
  // A rename failure is only seen through the error code, checked just after.
  std::filesystem::rename(partial, path, ignored);
  if (ignored) {
    error = path + ": cannot write: " + ignored.message();
    return false;
  }
  return true;
}

}  // namespace

bool Study::write_key(const std::string& path, std::string& error) const {
  const State& s = *state_;
  return write_whole(
      path,
      [&s](Output& key) {
        // The layout's header line, then one key line per written record in written order.
        key.put(key_layout::kHeader);
        key.put('\n');
        for (const Written& w : s.written)
          put_key_line(key, s.c, w, s.summary.input_name);
      },
      error);
}

// Writes trait text, not the floats in converted.records: prepared values through float_text, raw
// values as their own text, anything else as the summary's missing code; `t` must be the trait
// that `converted` came from.
bool Study::write_pedigree(std::size_t t, const TraitRecords& converted,
                           const std::string& path, std::string& error) const {
  const State& s = *state_;
  const ConversionSummary& summary = converted.summary;
  const bool prepared = s.request.active();
  return write_whole(
      path,
      [&](Output& ped) {
        ped.put("fam id fa mo sex ");
        ped.put(plain_name(summary.prepared.name));
        ped.put('\n');
        // One buffer reused for all records, cleared before each trait text is appended.
        HugeText written;
        for (const Written& w : s.written) {
          put_numbers(ped, w);
          std::string text;
          float value = 0.0f;
          if (prepared) {
            const double v = summary.prepared.values[w.stored];
            if (std::isfinite(v)) text = trait::float_text(v);
          } else if (const std::string_view raw = s.trait_texts[t].at(w.stored);
                     trait_of(raw, s.header, value) == TraitState::value) {
            written.clear();
            text = append_written_trait(written, raw);
          }
          ped.put(text.empty() ? std::string_view(summary.missing_code) : text);
          ped.put('\n');
        }
      },
      error);
}

}  // namespace prep
