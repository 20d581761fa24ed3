// Reads a pedigree file in the form that pedscreen-prep convert reads it,
// and reports every place where pedscreen would read something else, or
// stop.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "prep/read/input_choice.h"

struct CheckOptions {
  // The file and how to read it, as convert takes them; a missing trait is
  // spelt -9 in pedscreen's layout unless --missing says otherwise ("no":
  // no value is missing).
  prep::InputChoice source;
  std::string trait;  // the trait column, when the file has several
  // Messages printed per kind of problem; 0 prints every one.
  std::size_t limit = 20;
  // pedscreen is answered the missing code of `source` itself, as the R
  // package answers it, not -9 as convert's next command does: a -9 that no
  // code makes missing is then screened as a value, and no slip.
  bool answers_missing_code = false;
};

// Checks the file; problems go to out as FILE:LINE: message, in line order,
// then one summary line. Returns the exit status: 1 when pedscreen would stop
// on the file or read something other than what it means, 0 otherwise (also
// with warnings), 2 when the file cannot be read or an option is wrong.
int run_check(const CheckOptions& options, std::ostream& out, std::ostream& err);
int run_check(const std::string& path, std::ostream& out, std::ostream& err);
