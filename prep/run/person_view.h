// The view across traits of a run: for each person, the traits screened,
// those in which the person is a within-family outlier, and the
// discordance with their family over all traits that finds a swapped
// sample.
// Each screened trait brings its values as screened; the key leads them to
// the user's ids.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "prep/run/run_page.h"
#include "prep/run/trait_screen.h"
#include "prep/trait/person_discordance.h"

namespace prep {

class PersonView {
 public:
  // Adds a trait that finished, its records in the order of `key`. False
  // with `error` when they are not; a trait whose Var or SibCorr is no
  // number adds its values and outliers but no discordance.
  bool add_trait(const TraitResult& result, const std::vector<KeyEntry>& key,
                 std::string& error);

  std::size_t traits() const { return traits_; }

  // persons.tsv: one row per person with a trait value, most discordant
  // first: FID IID, the traits with a value, the traits in which the person
  // is an outlier (counted and named), the traits compared with parents or
  // sibs, the mean capped z², the score and its p-value (NA without family
  // to compare).
  std::string persons_tsv() const;

  // The first `count` rows of persons.tsv, for the page.
  std::vector<trait::DiscordantPerson> most_discordant(std::size_t count) const;
  // People with a trait value, and their families.
  std::size_t people() const;
  std::size_t families() const;

 private:
  // The people with a value, most discordant first, and each one's figures.
  std::vector<std::size_t> order(std::vector<trait::PersonDiscordance>& found) const;
  std::string outliers_named(std::size_t k) const;

  std::size_t person_of(const std::string& family, const std::string& individual);
  void learn_structure(const std::vector<analysis::PedigreeRecord>& records,
                       const std::vector<KeyEntry>& key);

  // Of each record of a trait (the run's converted order): its person and,
  // by person, the relatives.
  std::vector<std::uint32_t> person_of_record_;
  std::vector<trait::Relatives> relatives_;

  std::unordered_map<std::string, std::size_t> index_;  // "FID<TAB>IID"
  std::vector<std::string> families_, individuals_;
  std::vector<std::uint32_t> with_value_;
  std::vector<std::vector<std::string>> outlier_in_;
  trait::DiscordanceScores scores_;
  std::size_t traits_ = 0;
};

}  // namespace prep
