// A run: each trait screened into its folder of the results folder, then the
// summary (printed, and kept in summary.txt), summary.tsv and index.html.
#pragma once

#include <string>
#include <vector>

#include "prep/run/run_progress.h"
#include "prep/run/run_request.h"
#include "prep/run/trait_screen.h"

namespace prep {

struct RunOutcome {
  int status = 0;  // the program's exit status
  // Why the run stopped before its summary (no trait to screen, a folder
  // that holds another input's results, a trait that cannot be prepared);
  // empty when it came to its summary.
  std::string stop;
  std::vector<TraitResult> results;
  std::string summary;  // one row per trait, then the notes and the advice
};

// Screens the traits the request names into its results folder. The steps
// go to `progress` and the warnings said as the traits go to `say`.
RunOutcome screen_run(const RunRequest& request, RunProgress& progress,
                      const RunSay& say);

}  // namespace prep
