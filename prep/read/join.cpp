// A .fam and its phenotype file, matched on FID and IID.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

#include "prep/read/table.h"
#include "prep/read/blanks.h"
#include "prep/read/values.h"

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

}  // namespace

// The header of a phenotype file: FID, IID and the trait names.
OpenStatus Table::phenotype_header(const std::string& path, LineReader& lines,
                                   std::vector<std::string>& names, Separator& separator,
                                   std::string& error) {
  const Line* line = nullptr;
  while ((line = lines.next()) && is_blank_text(line->text)) {
  }
  SplitLine split;
  std::size_t column = 0;
  separator = separator_of(line ? recognise_form(line->text) : Form::ped);
  if (!line || split_line(line->text, separator, split, column) != SplitFault::none ||
      split.fields.size() < 3) {
    error = path + ": a phenotype file starts with a header: FID IID and the trait names";
    return OpenStatus::fault;
  }
  for (const Field& field : split.fields) names.emplace_back(field.text);
  const std::string faults = name_faults(names, 0);
  if (!faults.empty()) {
    error = path + ":" + std::to_string(line->number) + ": " + faults;
    return OpenStatus::fault;
  }
  trait_names_.assign(names.begin() + 2, names.end());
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
  const OpenStatus status =
      phenotype_header(source.pheno, lines, names, separator, error);
  if (status != OpenStatus::ok && lines.failed())
    error = source.pheno + ": cannot read: " + lines.error();
  if (status != OpenStatus::ok || listing_) return status;
  std::size_t chosen = 0;
  for (std::size_t c = 2; c < names.size() && chosen == 0; ++c)
    if (trait.empty() ? names.size() == 3 : same_name(names[c], trait)) chosen = c;
  if (chosen == 0) {
    std::string listed;
    for (std::size_t c = 2; c < names.size(); ++c) listed += " " + names[c];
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
    std::string key(split.fields[0].text);
    key.push_back('\t');
    key.append(split.fields[1].text);
    if (!phenotypes_
             .emplace(std::move(key), Phenotype{std::string(split.fields[chosen].text),
                                                false, line->number})
             .second)
      join_.notes.push_back(at + "family " + std::string(split.fields[0].text) +
                            " individual " + std::string(split.fields[1].text) +
                            " has a phenotype line already; this one is ignored");
  }
  if (lines.failed()) {
    error = source.pheno + ": cannot read: " + lines.error();
    return OpenStatus::fault;
  }
  return OpenStatus::ok;
}

// Who is in the phenotype file only, once the .fam is read.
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
    shown_key[shown_key.find('\t')] = ' ';
    join_.pheno_only_examples.push_back(shown_key);
  }
}

}  // namespace prep
