// Reads a pedigree file in the form that pedscreen-prep convert reads it,
// and finds every place where pedscreen would read something else, or
// stop: the findings as values, for the console, the run's page and R to
// put in their own words around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "prep/checker/messages.h"
#include "prep/read/findings.h"
#include "prep/read/input_choice.h"
#include "prep/read/naming.h"

struct CheckOptions {
  // The file and how to read it, as convert takes them; a missing trait is
  // spelt -9 in pedscreen's layout unless --missing says otherwise ("no":
  // no value is missing).
  prep::InputChoice source;
  std::string trait;  // the trait column, when the file has several
  // Findings kept per kind of problem; 0 keeps every one.
  std::size_t limit = 20;
  // pedscreen is answered the missing code of `source` itself, as the R
  // package answers it, not -9 as convert's next command does: a -9 that no
  // code makes missing is then screened as a value, and no slip.
  bool answers_missing_code = false;
  // How the findings name lines and people; null: as the file does.
  const prep::Naming* naming = nullptr;
  // What the findings advise, and in whose words; null: the command line's.
  const prep::Advice* advice = nullptr;
};

namespace prep {

struct CheckReport {
  enum class Outcome {
    checked,
    bad_header,   // the header cannot be read as meant (`error` says why)
    cannot_read,  // the file cannot be read (`error` says why)
    usage,        // the options name a column there is not, or must
  };
  Outcome outcome = Outcome::checked;
  std::string error;
  std::vector<CheckFinding> findings;  // in line order, the whole file's last
  std::vector<UnshownFindings> unshown;
  // Trait values that convert and run take as missing though they are no
  // missing spelling: said before every other finding.
  DroppedValues taken_as_missing;
  std::string summary;  // the verdict on the whole file in one sentence
  std::uint64_t errors = 0, warnings = 0;
  // 1 when pedscreen would stop on the file or read something other than
  // what it means, 0 otherwise (also with warnings), 2 when the file cannot
  // be read or an option is wrong.
  int status = 0;
};

CheckReport check_pedigree(const CheckOptions& options);

// The report as lines of text, each FILE:LINE: severity: words: the trait
// values taken as missing first, then the findings in line order, a kind
// with more findings than were kept said in one line with its count and
// its first line, then the verdict. Empty when the file could not be
// checked.
std::string check_lines(const CheckReport& report, const std::string& file);

}  // namespace prep
