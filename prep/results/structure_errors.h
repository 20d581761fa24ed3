// A report's structure errors in the user's own files and lines: each error
// line as pedscreen printed it, followed by the records it names.
#pragma once

#include <string>
#include <vector>

#include "prep/results/report_findings.h"

namespace prep {

// The lines of the listing: each error line, then "    FILE:LINE: ..." for
// each record it names. The sex codes are taken from the converted pedigree
// beside the key (OUT.ped beside OUT.key) when it is there.
std::vector<std::string> structure_error_listing(const ReportFindings& findings,
                                                 const std::vector<KeyEntry>& key,
                                                 const std::string& key_path);
// The same with the sex codes of the converted records in hand.
std::vector<std::string> structure_error_listing(const ReportFindings& findings,
                                                 const std::vector<KeyEntry>& key,
                                                 const std::vector<int>& sexes);

}  // namespace prep
