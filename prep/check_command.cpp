// pedscreen-prep check on the console: the trait values taken as missing
// first, then FILE:LINE: severity: words in line order, a kind with many
// findings in one line, then the verdict.
#include "prep/check_command.h"

int run_check(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  const prep::CheckReport report = prep::check_pedigree(options);
  const std::string& file = options.source.input;
  switch (report.outcome) {
    case prep::CheckReport::Outcome::cannot_read:
    case prep::CheckReport::Outcome::usage:
      err << "pedscreen-prep check: " << report.error << '\n';
      return report.status;
    case prep::CheckReport::Outcome::bad_header:
    case prep::CheckReport::Outcome::checked:
      break;
  }
  out << prep::check_lines(report, file);
  return report.status;
}

int run_check(const std::string& path, std::ostream& out, std::ostream& err) {
  CheckOptions options;
  options.source.input = path;
  return run_check(options, out, err);
}
