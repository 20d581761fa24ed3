// A trait made ready for the screen as a table is read: its values and the
// covariates of each record are gathered, then the trait is log-transformed,
// adjusted by least squares, and rank-normalised as asked; each record's
// new value is written as the shortest text pedscreen reads back exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "prep/trait/covariate_design.h"
#include "prep/trait/least_squares.h"
#include "prep/trait/trait_request.h"

namespace trait {

// What was done, for the summary, the page and adjustment.tsv.
struct PreparedTrait {
  std::string name;         // as screened: TRAIT, TRAIT_res, TRAIT_int, TRAIT_log_res_int
  std::string description;  // "adjusted for sex, age (R² 0.41); inverse normal ranks"
  bool adjusted = false;
  Fit fit;
  long lacking = 0;  // records with the trait written as missing for a covariate
  std::vector<double> values;  // the screened values, NaN for missing
  // The sex of each record (1, 2, 0 when unknown) beside its value, when
  // the conversion knows it; and whether sex is among the covariates.
  std::vector<signed char> sexes;
  bool sex_adjusted = false;
};

// A record whose trait is written as missing for want of a covariate.
struct LackingRecord {
  long line = 0;
  std::string words;
};

class TraitPreparation {
 public:
  TraitPreparation(TraitRequest request, std::vector<std::string> missing)
      : request_(std::move(request)), missing_(std::move(missing)) {}

  bool active() const { return request_.active(); }

  // Finds each covariate among the table's column names (case ignored);
  // "sex" is the column at `sex_column`. False with `error` naming a column
  // the table lacks and listing the columns there are: `names`, or
  // `listing` when given (" fam id (study.fam) and FID IID age (study.pheno)").
  bool bind(const std::vector<std::string>& names, std::size_t sex_column,
            std::string& error, const std::string& listing = "");

  // Room for about `records` records, known from the file's size.
  void reserve(std::size_t records) {
    values_.reserve(records);
    if (active()) lines_.reserve(records);
  }

  // One record: its line, the trait as written (empty when missing) and
  // the row of fields, which `row[column]` reads. The values are kept even
  // when nothing is asked, for the trait's notes.
  template <class Row>
  void add(long line, std::string_view trait, const Row& row) {
    add_trait(line, trait);
    for (std::size_t c = 0; c < columns_.size(); ++c)
      covariates_[c].texts.emplace_back(row[columns_[c]]);
  }
  // A record without fields for the covariates (a line too short).
  void add_without_covariates(long line, std::string_view trait);

  // Transforms and fits. False with `error` for a design that cannot be
  // fitted or a value the transform refuses.
  bool finish(std::string& error);

  // The text to write for record `record` (in the order added); empty
  // when missing.
  const std::string& text(std::size_t record) const { return texts_[record]; }

  // Names the trait as screened; `original` as the table names it.
  const PreparedTrait& prepared(const std::string& original);

  // The records whose trait was written as missing for want of a
  // covariate, each its line and "covariate age has no value; ...".
  std::vector<LackingRecord> lacking_records() const;

 private:
  void add_trait(long line, std::string_view trait);
  TraitRequest request_;
  std::vector<std::string> missing_;
  std::vector<std::size_t> columns_;
  std::vector<Covariate> covariates_;
  std::vector<double> values_;
  std::vector<long> lines_;
  std::vector<std::string> texts_;
  Design design_;
  PreparedTrait prepared_;
  std::string suffix_;  // _log, _res, _int in the order done
};

// adjustment.tsv: "term estimate standard_error t" rows, then n and R².
std::string adjustment_table(const PreparedTrait& prepared);

}  // namespace trait
