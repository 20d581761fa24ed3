// What the user asked of convert and run: the input, how to read it, and
// which trait columns to write or screen.
#pragma once

#include <string>

#include "prep/read/input_choice.h"
#include "prep/run/run_request.h"
#include "prep/trait/trait_request.h"

namespace prep {

struct ConvertRequest {
  InputChoice source;
  trait::TraitRequest preparation;  // covariates and transform of the trait
  std::string trait;                // empty: the only trait column there is
  std::string output;
};

}  // namespace prep
