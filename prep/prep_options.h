// What the user asked of convert and run: the input, how to read it, and
// which trait columns to screen.
#pragma once

#include <string>
#include <vector>

#include "prep/trait/trait_request.h"

namespace prep {

// Column names given on the command line; an empty name means "find it by
// its common spellings".
struct ColumnChoice {
  std::string family;
  std::string individual;
  std::string father;
  std::string mother;
  std::string sex;
};

struct InputChoice {
  std::string input;
  std::string format = "auto";       // auto, ped, csv, tsv, semicolon, fam
  std::string pheno;                 // phenotype file beside a .fam
  std::vector<std::string> missing;  // the user's own spellings of a missing trait
  ColumnChoice columns;
  trait::TraitRequest preparation;  // covariates and transform of the trait
  // Unknown sex of people who are nobody's parents is written as a sex
  // pedscreen takes: their sex does not enter the screen.
  bool unknown_sex_ok = false;
};

struct ConvertRequest {
  InputChoice source;
  std::string trait;  // empty: the only trait column there is
  std::string output;
};

struct RunRequest {
  InputChoice source;
  std::vector<std::string> traits;
  bool all_traits = false;
  std::string directory;
  bool draw = true;     // pairs.svg through pedscreen-plot
  bool force = false;   // replace the results of another input in `directory`
  std::string command;  // the command line, shown on the run's page
};

}  // namespace prep
