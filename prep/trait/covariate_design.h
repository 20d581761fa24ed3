// The design of a covariate adjustment: the intercept and one column per
// numeric covariate, one per level past the first of a category, over the
// records that have the trait and every covariate.
#pragma once

#include <Eigen/Dense>

#include <cstddef>
#include <string>
#include <vector>

namespace trait {

// One covariate as the records hold it. Either `numbers` (NaN for a
// missing value) or `texts` (the fields as written) is filled, one entry
// per record.
struct Covariate {
  std::string name;
  std::vector<std::string> texts;
  std::vector<double> numbers;
  bool factor = false;  // categories even when its values are numbers
  bool sex = false;     // the pedigree's sex column: M/F/1/2, coded 1 and 2
};

struct Design {
  Eigen::MatrixXd x;               // one row per record used, intercept first
  std::vector<std::string> terms;  // "(intercept)", "age", "batch=B"
  std::vector<std::size_t>
      source;                     // the covariate of each column; none for the intercept
  std::vector<std::size_t> rows;  // the records used, in record order
  std::vector<std::size_t> lacking;  // records with the trait but a covariate missing
  std::vector<std::string> lacking_covariate;  // the first covariate each one lacks
};

inline constexpr std::size_t kIntercept = static_cast<std::size_t>(-1);

// Builds the design for `trait` (NaN where missing). `lines` gives each
// record's line in its file for messages (empty: records are numbered from
// 1); `missing` holds the user's own spellings of a missing value besides
// the usual ones. False with `error` for a value that is not a number in a
// numeric column, a constant covariate, a category level with a single
// record, or fewer records than terms.
bool build_design(const std::vector<double>& trait,
                  const std::vector<Covariate>& covariates,
                  const std::vector<long>& lines, const std::vector<std::string>& missing,
                  Design& design, std::string& error);

// "a", "a and b", "a, b and c".
std::string name_list(const std::vector<std::string>& names);

}  // namespace trait
