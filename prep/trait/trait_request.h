// What the user asked to do to a trait before the screen: the covariates
// to adjust it for and the transform to apply.
#pragma once

#include <string>
#include <vector>

namespace trait {

struct TraitRequest {
  std::vector<std::string> covariates;  // column names; "sex" is the pedigree's sex
  std::vector<std::string> factors;     // columns read as categories (also covariates)
  std::string transform;                // empty, "log" or "int"
  bool active() const {
    return !covariates.empty() || !factors.empty() || !transform.empty();
  }
  // Every column the trait is adjusted for.
  std::vector<std::string> columns() const {
    std::vector<std::string> all = covariates;
    all.insert(all.end(), factors.begin(), factors.end());
    return all;
  }
};

}  // namespace trait
