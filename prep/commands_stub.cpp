// Placeholder commands until each one lands.
#include "prep/commands.h"

namespace prep {

// Each command writes one line naming itself to err and returns status 1, writing nothing to out
// and leaving its other arguments unused.
int run_convert(const ConvertRequest&, std::ostream&, std::ostream& err) {
  err << "pedscreen-prep convert: not built yet\n";
  return 1;
}
int run_outliers(const std::string&, const std::string&, std::ostream&, std::ostream& err) {
  err << "pedscreen-prep outliers: not built yet\n";
  return 1;
}
int run_screen(const RunRequest&, const std::string&, std::ostream&, std::ostream& err) {
  err << "pedscreen-prep run: not built yet\n";
  return 1;
}

}  // namespace prep
