// pedscreen-prep run: screens each trait into the results folder, saying the
// steps on the terminal's progress line and the warnings as the traits go,
// then prints one summary row per trait with the notes that change what a
// row means.
#include <cstdio>
#include <ostream>

#include "prep/commands.h"
#include "prep/run/run_progress.h"
#include "prep/run/screen_run.h"

namespace prep {

int run_screen(const RunRequest& request, const std::string&, std::ostream& out,
               std::ostream& err) {
  RunProgress progress(standard_error_is_terminal(), [](const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  });
  const RunOutcome outcome =
      screen_run(request, progress, [&err, &progress](const std::string& line) {
        progress.write_below([&] { err << line << "\n" << std::flush; });
      });
  progress.done();
  progress.write_below([&] {
    if (!outcome.stop.empty())
      err << "pedscreen-prep run: " << outcome.stop << "\n";
    else
      out << outcome.summary;
  });
  return outcome.status;
}

}  // namespace prep
