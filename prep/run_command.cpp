// pedscreen-prep run: screens each trait into the results folder, saying the
// steps on the terminal's progress line and the warnings as the traits go,
// then prints one summary row per trait with the notes that change what a
// row means.
#include <malloc.h>

#include <cstdio>
#include <ostream>

#include "prep/commands.h"
#include "prep/run/run_progress.h"
#include "prep/run/screen_run.h"

namespace prep {

int run_screen(const RunRequest& request, const std::string&, std::ostream& out,
               std::ostream& err) {
  // Each trait builds and reads a report of megabytes: the heap keeps such
  // blocks for the next trait instead of handing them back to the system
  // and faulting them in, page by page, again.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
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
