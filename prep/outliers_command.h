// pedscreen-prep outliers: a report's outliers, or its structure errors,
// in the user's own ids, files and lines.
#pragma once

#include <ostream>
#include <string>

namespace prep {

// Writes the outliers as "FID IID" lines to `out`, or each structure error
// line followed by the records it names. Returns the exit status: 0 for a
// screened report, 1 otherwise.
int list_findings(const std::string& report_path, const std::string& key_path,
                  std::ostream& out, std::ostream& err);

}  // namespace prep
