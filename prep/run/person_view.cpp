// The view across the traits of a run.
#include "prep/run/person_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <sstream>
#include <unordered_set>

#include "prep/read/values.h"
#include "prep/results/report_findings.h"
#include "prep/run/run_summary.h"

namespace prep {
namespace {

// A figure as the report prints it; NaN when it is asterisks or NA.
double figure_of(const std::string& text) {
  double value = NAN;
  // NaN comes back both when double_of rejects the text and when the value it gives is NaN itself,
  // so callers test only with isnan.
  return double_of(text, value) ? value : NAN;
}

std::string fixed(double value, const char* format) {
  // snprintf cuts anything longer than 31 characters, and the buffer always ends with its
  // terminator.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Persons are keyed by the file's own family and individual joined by a tab, so "1","23" and
// "12","3" stay apart. A first sight of ("A","7") returns the next index, say 0, and grows
// families_, individuals_, with_value_ and outlier_in_ together; each later call with ("A","7")
// returns 0 again.
std::size_t PersonView::person_of(const std::string& family,
                                  const std::string& individual) {
  std::string key = family;
  key += '\t';
  key += individual;
  const auto [at, added] = index_.emplace(std::move(key), families_.size());
  if (added) {
    families_.push_back(family);
    individuals_.push_back(individual);
    with_value_.push_back(0);
    outlier_in_.emplace_back();
  }
  return at->second;
}

// Every trait of a run has the same records in the same order: each
// record's person and relatives are found once, from the first trait.
void PersonView::learn_structure(const std::vector<analysis::PedigreeRecord>& records,
                                 const std::vector<KeyEntry>& key) {
  person_of_record_.clear();
  relatives_.clear();
  // Sibship numbers are given in order of first sight; the converted family, father and mother 3,
  // 10, 11 make the text "3 10 11".
  std::unordered_map<std::string, std::uint32_t> sibship_of;   // "fam fa mo"
  std::unordered_map<std::uint64_t, std::uint32_t> person_at;  // converted fam, id
  struct Parents {
    std::size_t child;
    std::uint64_t father, mother;
  };
  std::vector<Parents> parents;
  for (std::size_t r = 0; r < key.size(); ++r) {
    const analysis::PedigreeRecord& record = records[r];
    // Records with the same original family and individual fold into one person.
    const std::size_t k = person_of(key[r].original_family, key[r].original_id);
    person_of_record_.push_back(static_cast<std::uint32_t>(k));
    // relatives_ grows only here, to cover whatever index person_of has handed out.
    if (k >= relatives_.size()) relatives_.resize(k + 1);
    person_at[person_key(record.fam, record.id)] = static_cast<std::uint32_t>(k);
    // Only a record with both parents nonzero gets a sibship and parent links; others keep the
    // default Relatives.
    if (record.fa != 0 && record.mo != 0) {
      std::string sibship = std::to_string(record.fam);
      for (long parent : {record.fa, record.mo}) {
        sibship += ' ';
        sibship += std::to_string(parent);
      }
      const auto [at, added] =
          sibship_of.emplace(sibship, static_cast<std::uint32_t>(sibship_of.size()));
      relatives_[k].sibship = at->second;
      parents.push_back(
          {k, person_key(record.fam, record.fa), person_key(record.fam, record.mo)});
    }
  }
  // The parents may stand after their children in the file.
  for (const Parents& p : parents) {
    // A parent that is not in the file leaves that link at its default.
    const auto father = person_at.find(p.father), mother = person_at.find(p.mother);
    if (father != person_at.end()) relatives_[p.child].father = father->second;
    if (mother != person_at.end()) relatives_[p.child].mother = mother->second;
  }
}

bool PersonView::add_trait(const TraitResult& result, const std::vector<KeyEntry>& key,
                           std::string& error) {
  if (result.records.size() != key.size()) {
    error = "the values of " + result.trait + " do not match the key";
    return false;
  }
  // The structure is learned on the first trait and kept while the record count stays that of the
  // key.
  if (person_of_record_.size() != key.size()) learn_structure(result.records, key);
  // A person with two records takes the later record's value, while with_value_ counts both.
  std::vector<double> values(relatives_.size(), NAN);
  for (std::size_t r = 0; r < key.size(); ++r) {
    const float value = result.records[r].trait;
    if (value == result.missing_value || std::isnan(value)) continue;
    values[person_of_record_[r]] = value;
    ++with_value_[person_of_record_[r]];
  }
  const std::vector<trait::Relatives>& relatives = relatives_;
  for (const trait::OutlierRow& outlier : result.page.outliers)
    outlier_in_[person_of(outlier.family, outlier.individual)].push_back(result.trait);
  // The third and fourth figures go to scores_ as read, asterisks or NA as NaN; with fewer figures
  // the trait is counted but not scored.
  if (result.figures.size() >= 4)
    scores_.add_trait(values, relatives, figure_of(result.figures[2]),
                      figure_of(result.figures[3]));
  ++traits_;
  return true;
}

std::vector<std::size_t> PersonView::order(
    std::vector<trait::PersonDiscordance>& found) const {
  // Persons past scores_.persons() keep a default entry with no compared traits.
  found.assign(families_.size(), {});
  for (std::size_t k = 0; k < found.size() && k < scores_.persons(); ++k)
    found[k] = scores_.person(k);
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < families_.size(); ++k)
    if (with_value_[k] > 0) order.push_back(k);
  // Most discordant first; those without family to compare last, in file
  // order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if ((found[a].traits > 0) != (found[b].traits > 0)) return found[a].traits > 0;
    return found[a].traits > 0 && found[a].score > found[b].score;
  });
  return order;
}

std::string PersonView::outliers_named(std::size_t k) const {
  std::string named;
  // Trait names come in the order add_trait met them, joined by commas.
  for (const std::string& trait : outlier_in_[k]) {
    if (!named.empty()) named += ',';
    named += trait::tsv_cell(trait);
  }
  return named;
}

std::string PersonView::persons_tsv() const {
  std::vector<trait::PersonDiscordance> found;
  std::string text =
      "FID\tIID\ttraits\toutlier_traits\toutlier_in\tcompared\tmean_capped_z2\tscore\t"
      "p_value\n";
  for (std::size_t k : order(found)) {
    const trait::PersonDiscordance& p = found[k];
    std::string named = outliers_named(k);
    if (named.empty()) named.push_back('.');
    text += trait::tsv_cell(families_[k]);
    text += '\t';
    text += trait::tsv_cell(individuals_[k]);
    for (const std::string& cell :
         {std::to_string(with_value_[k]), std::to_string(outlier_in_[k].size()), named,
          std::to_string(p.traits)}) {
      text += '\t';
      text += cell;
    }
    text += '\t';
    // A person with no compared traits gets NA in the last three columns.
    if (p.traits == 0) {
      text += "NA\tNA\tNA\n";
      continue;
    }
    text += fixed(p.mean_capped, "%.4f");
    text += '\t';
    text += fixed(p.score, "%.3f");
    text += '\t';
    text += fixed(p.p_value, "%.3g");
    text += '\n';
  }
  return text;
}

std::vector<trait::DiscordantPerson> PersonView::most_discordant(
    std::size_t count) const {
  std::vector<trait::PersonDiscordance> found;
  std::vector<trait::DiscordantPerson> first;
  for (std::size_t k : order(found)) {
    // The order puts every person without compared traits last, so the first such person ends the
    // list; a count of 0 gives an empty list.
    if (first.size() == count || found[k].traits == 0) break;
    first.push_back({families_[k], individuals_[k], found[k].traits, outliers_named(k),
                     found[k].score, found[k].p_value});
  }
  return first;
}

std::size_t PersonView::people() const {
  // Only persons with a value in at least one trait count.
  return static_cast<std::size_t>(std::count_if(with_value_.begin(), with_value_.end(),
                                                [](auto n) { return n > 0; }));
}

std::size_t PersonView::families() const {
  // Families are counted by the file's own family names.
  std::unordered_set<std::string> seen;
  for (std::size_t k = 0; k < families_.size(); ++k)
    if (with_value_[k] > 0) seen.insert(families_[k]);
  return seen.size();
}

}  // namespace prep
