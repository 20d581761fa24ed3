// The least-squares fit of a trait on its design, by QR decomposition with
// column pivoting, which also finds a design that cannot be fitted.
#pragma once

#include <string>
#include <vector>

#include "prep/trait/covariate_design.h"

namespace trait {

struct Term {
  std::string name;
  double estimate = 0, standard_error = 0, t = 0;
};

struct Fit {
  std::vector<Term> terms;
  long n = 0;
  double r_squared = 0;
  std::vector<double> residuals;  // one per record; NaN where not fitted
};

// Fits `trait` (one value per record) on `design`. False with `error` naming
// the covariates when the columns are collinear.
bool fit_least_squares(const Design& design, const std::vector<double>& trait,
                       const std::vector<std::string>& covariate_names, Fit& fit,
                       std::string& error);

}  // namespace trait
