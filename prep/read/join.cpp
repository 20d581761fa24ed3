// A pedigree and its phenotype file, matched on FID and IID, or on IID alone.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#include "prep/read/table.h"
#include "prep/read/blanks.h"
#include "prep/read/ids.h"
#include "prep/read/values.h"
#include "prep/read/roles.h"

namespace prep {
namespace {

constexpr std::size_t kExamplesKept = 5;

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string base_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The column of `names` with the user's name for the role, else one of its
// common names; names.size() when there is none.
std::size_t key_column(const std::vector<std::string>& names, std::size_t role,
                       const std::string& given) {
  std::optional<std::size_t> column;
  if (!given.empty()) column = column_named(names, 0, given);
  for (const char* name : common_names(role))
    if (!column) column = column_named(names, 0, name);
  return column.value_or(names.size());
}

// The key a person is matched by: "FID<TAB>IID", or the IID alone, each id
// in its one spelling, so that 0104 in one file is 104 in the other, as
// pedscreen reads them.
void join_key(std::string& key, bool by_individual, std::string_view family,
              std::string_view individual) {
  std::string scratch;
  key.clear();
  if (!by_individual) {
    key.assign(id_key(family, scratch));
    key.push_back('\t');
  }
  key.append(id_key(individual, scratch));
}

}  // namespace

// The header of a phenotype file: the family and individual columns, by
// their common names (FID and IID as PLINK writes them, famid and id as R's
// pedigree packages do), and the traits. Without a family column the file
// is joined by the individual id alone. A header that names neither is read
// as PLINK's: FID and IID first, whatever their names.
OpenStatus Table::phenotype_header(const InputChoice& source, LineReader& lines,
                                   std::vector<std::string>& names, Separator& separator,
                                   std::string& error) {
  const std::string& path = source.pheno;
  const Line* line = nullptr;
  while ((line = lines.next()) && is_blank_text(line->text)) {
  }
  SplitLine split;
  std::size_t column = 0;
  // An id and a trait make a phenotype file: one separator shows its form.
  separator = separator_of(line ? recognise_form(line->text, 2) : Form::ped);
  if (!line || split_line(line->text, separator, split, column) != SplitFault::none ||
      split.fields.size() < 2) {
    error = path + ": a phenotype file starts with a header: FID IID and the trait names";
    return OpenStatus::fault;
  }
  for (const Field& field : split.fields) names.emplace_back(field.text);
  const std::string faults = name_faults(names, 0);
  if (!faults.empty()) {
    error = path + ":" + std::to_string(line->number) + ": " + faults;
    return OpenStatus::fault;
  }
  pheno_family_ = key_column(names, kFamily, source.columns.family);
  pheno_individual_ = key_column(names, kIndividual, source.columns.individual);
  if (pheno_individual_ == names.size()) {
    if (names.size() < 3) {
      error = path + ":" + std::to_string(line->number) +
              ": no individual column (IID or id) among the columns " + names[0] + " " +
              names[1];
      return OpenStatus::fault;
    }
    pheno_family_ = 0;
    pheno_individual_ = 1;
  }
  join_.by_individual = pheno_family_ == names.size();
  if (names.size() < (join_.by_individual ? 2u : 3u)) {
    error = path + ":" + std::to_string(line->number) +
            ": no trait column beside the ids; the columns are " + names[0] + " " +
            names[1];
    return OpenStatus::fault;
  }
  header_.pheno_names = names;
  // A column named as a covariate is no trait to choose, unless it is named
  // as the trait; its values are kept for the adjustment.
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (c == pheno_family_ || c == pheno_individual_) continue;
    if (column_named(source.not_traits, 0, names[c])) {
      pheno_kept_.push_back(c);
    } else {
      trait_names_.push_back(names[c]);
      if (keep_every_column_) pheno_kept_.push_back(c);
    }
  }
  return OpenStatus::ok;
}

OpenStatus Table::read_phenotypes(const InputChoice& source, const std::string& trait,
                                  std::string& error) {
  const Descriptor file{
      source.pheno_text ? -1 : ::open(source.pheno.c_str(), O_RDONLY | O_CLOEXEC)};
  if (!source.pheno_text && file.fd < 0) {
    error = source.pheno + ": cannot open: " + std::strerror(errno);
    return OpenStatus::fault;
  }
  const std::unique_ptr<LineReader> held =
      source.pheno_text ? std::make_unique<LineReader>(*source.pheno_text)
                        : std::make_unique<LineReader>(file.fd);
  LineReader& lines = *held;
  std::vector<std::string> names;
  Separator separator = Separator::blanks;
  const OpenStatus status = phenotype_header(source, lines, names, separator, error);
  if (status != OpenStatus::ok && lines.failed())
    error = source.pheno + ": cannot read: " + lines.error();
  if (status != OpenStatus::ok || listing_) return status;
  std::size_t chosen = names.size();
  for (std::size_t c = 0; c < names.size() && chosen == names.size(); ++c) {
    if (c == pheno_family_ || c == pheno_individual_) continue;
    if (trait.empty() ? trait_names_.size() == 1 && same_name(names[c], trait_names_[0])
                      : same_name(names[c], trait))
      chosen = c;
  }
  if (chosen == names.size()) {
    std::string listed;
    for (const std::string& name : trait_names_) listed += " " + name;
    error = source.pheno + ": " +
            (trait.empty() ? std::string("several traits; choose one with --trait NAME:")
                           : "no trait column named '" + trait + "'; the traits are") +
            listed;
    return OpenStatus::usage;
  }
  header_.trait_column = chosen;
  header_.trait_name = names[chosen];
  with_pheno_ = true;
  const std::string file_name = base_name(source.pheno);
  pheno_file_ = file_name;
  join_.pedigree = header_.form == Form::fam ? "the .fam" : "the pedigree";
  dropped_.file = file_name;  // the trait values stand there
  SplitLine split;
  std::size_t column = 0;
  const Line* line = nullptr;
  while ((line = lines.next()) != nullptr) {
    if (is_blank_text(line->text)) continue;
    const std::string at = file_name + ":" + std::to_string(line->number) + ": ";
    if (split_line(line->text, separator, split, column) != SplitFault::none ||
        split.fields.size() != names.size()) {
      join_.notes.push_back(at + std::to_string(split.fields.size()) +
                            " fields where the header names " +
                            std::to_string(names.size()) + "; phenotype line ignored");
      continue;
    }
    const std::string_view individual = split.fields[pheno_individual_].text;
    std::string key;
    join_key(key, join_.by_individual,
             join_.by_individual ? std::string_view() : split.fields[pheno_family_].text,
             individual);
    Phenotype phenotype{
        std::string(split.fields[chosen].text), false, line->number, {}, {}};
    phenotype.kept_ends.reserve(pheno_kept_.size());
    for (std::size_t c : pheno_kept_) {
      phenotype.kept.append(split.fields[c].text);
      phenotype.kept_ends.push_back(static_cast<std::uint32_t>(phenotype.kept.size()));
    }
    const auto [placed, added] =
        phenotypes_.emplace(std::move(key), std::move(phenotype));
    if (added) continue;
    if (join_.by_individual) {
      error = source.pheno + ":" + std::to_string(line->number) + ": individual " +
              std::string(individual) + " has a line already (line " +
              std::to_string(placed->second.line) +
              "); without a family column each id must name one person: remove the "
              "repeated line, or add a family column (FID) when ids repeat across "
              "families";
      return OpenStatus::fault;
    }
    join_.notes.push_back(at + "family " + std::string(split.fields[pheno_family_].text) +
                          " individual " + std::string(individual) +
                          " has a phenotype line already; this one is ignored");
  }
  if (lines.failed()) {
    error = source.pheno + ": cannot read: " + lines.error();
    return OpenStatus::fault;
  }
  return OpenStatus::ok;
}

// The trait and kept covariates of the record's person, from the phenotype
// file. Joined by the individual id alone, an id must name one person of
// the pedigree: a second family with it stops the reading.
void Table::join_record(Record& record, std::uint64_t& phenotype_line) {
  const std::string_view family = record.text[kFamily];
  const std::string_view individual = record.text[kIndividual];
  join_key(key_, join_.by_individual, family, individual);
  if (join_.by_individual) {
    const auto [seen, added] =
        pedigree_ids_.emplace(key_, std::pair{std::string(family), record.line});
    std::string earlier_spelling, this_spelling;
    if (!added && stop_.empty() &&
        id_key(seen->second.first, earlier_spelling) != id_key(family, this_spelling)) {
      stop_line_ = record.line;
      stop_ = "individual " + std::string(individual) + " is in family " +
              seen->second.first + " (line " + std::to_string(seen->second.second) +
              ") and in family " + std::string(family) + "; " + pheno_file_ +
              " has no family column, so each id must name one person: add a family "
              "column (FID) to " +
              pheno_file_;
    }
  }
  const auto found = phenotypes_.find(key_);
  record.text[kTrait] = {};
  phenotype_line = found == phenotypes_.end() ? 0 : found->second.line;
  if (found == phenotypes_.end()) {
    ++join_.fam_only;
    if (join_.fam_only_examples.size() < kExamplesKept)
      join_.fam_only_examples.push_back(std::string(family) + " " +
                                        std::string(individual));
    record.findings.push_back({FindingKind::no_phenotype, record.line});
  } else {
    ++join_.matched;
    found->second.used = true;
    record.text[kTrait] = found->second.trait;
  }
  if (!keep_columns_) return;
  // The phenotype file's columns follow the pedigree's: only those named
  // as covariates hold values.
  const std::size_t first = record.columns.size();
  record.columns.resize(first + header_.pheno_names.size());
  if (found != phenotypes_.end()) {
    const std::string_view kept = found->second.kept;
    std::uint32_t start = 0;
    for (std::size_t k = 0; k < pheno_kept_.size(); ++k) {
      const std::uint32_t end = found->second.kept_ends[k];
      record.columns[first + pheno_kept_[k]] = kept.substr(start, end - start);
      start = end;
    }
  }
}

std::vector<std::string> Table::column_names() const {
  std::vector<std::string> names = header_.names;
  names.insert(names.end(), header_.pheno_names.begin(), header_.pheno_names.end());
  return names;
}

// Who is in the phenotype file only, once the pedigree is read.
void Table::finish_join() {
  if (!with_pheno_ || join_done_) return;
  join_done_ = true;
  // The examples are the first in the phenotype file, as a user reads it.
  std::vector<std::pair<std::uint64_t, const std::string*>> unused;
  for (const auto& [key, phenotype] : phenotypes_)
    if (!phenotype.used) unused.emplace_back(phenotype.line, &key);
  join_.pheno_only = unused.size();
  const std::size_t shown = std::min(unused.size(), kExamplesKept);
  std::partial_sort(unused.begin(), unused.begin() + static_cast<std::ptrdiff_t>(shown),
                    unused.end());
  for (std::size_t k = 0; k < shown; ++k) {
    std::string shown_key = *unused[k].second;
    const std::size_t tab = shown_key.find('\t');
    if (tab != std::string::npos) shown_key[tab] = ' ';
    join_.pheno_only_examples.push_back(shown_key);
  }
}

}  // namespace prep
