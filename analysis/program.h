#pragma once
// A program built on the analysis: its name and the capacity of its runs.
// pedscreen and pedscreen-large are the same analysis with two of these.

#include <string_view>

#include "analysis/capacity.h"

namespace analysis {

struct Program {
  std::string_view name;    // in the usage, the version and its own errors
  Capacity capacity;        // of every run
  std::string_view larger;  // the program the usage names for larger studies, if any
};

}  // namespace analysis
