// What the user asked of a run: the input, how to read it, which trait
// columns to screen, and where the results go.
#pragma once

#include <string>
#include <vector>

#include "prep/read/input_choice.h"
#include "prep/trait/trait_request.h"

namespace prep {

struct RunRequest {
  InputChoice source;
  trait::TraitRequest preparation;
  std::vector<std::string> traits;
  bool all_traits = false;
  std::string directory;
  bool draw = true;     // pairs.svg, drawn by the plot's library
  bool force = false;   // replace the results of another input in `directory`
  std::string command;  // the command line, shown on the run's page
};

}  // namespace prep
