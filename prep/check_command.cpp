// pedscreen-prep check on the console: FILE:LINE: severity: words, in line
// order, the file's own findings and the counts of those not shown after
// them, then the verdict.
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
      out << report.error << '\n';
      break;
    case prep::CheckReport::Outcome::checked:
      break;
  }
  for (const prep::CheckFinding& finding : report.findings) {
    out << file;
    if (finding.line != 0) out << ':' << finding.line;
    out << ": " << prep::severity_word(finding.severity) << ": " << finding.words << '\n';
  }
  for (const prep::UnshownFindings& unshown : report.unshown)
    out << file << ": note: " << prep::unshown_words(unshown) << '\n';
  out << file << ": " << report.summary << '\n';
  return report.status;
}

int run_check(const std::string& path, std::ostream& out, std::ostream& err) {
  CheckOptions options;
  options.source.input = path;
  return run_check(options, out, err);
}
