// The findings of a pedscreen report that point at records: the outliers,
// or the structure error lines; and the key that leads each record back to
// the user's own file, line and ids.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace prep {

struct KeyEntry {
  long family = 0;
  long id = 0;
  std::string original_family;
  std::string original_id;
  std::string file;
  long line = 0;
};

// One line per record written, in the order of the converted pedigree, so
// that entry r-1 is the r-th record.
bool read_key(const std::string& path, std::vector<KeyEntry>& entries,
              std::string& error);

struct ReportFindings {
  enum class Ending {
    screened,
    structure_errors,
    incomplete
  } ending = Ending::incomplete;
  std::vector<std::pair<long, long>> outliers;  // fam, id, in the report's order
  std::vector<std::string> error_lines;
};

// False with `error` for a text that is no pedscreen report, or an outlier
// row that cannot be read back (an id too wide for its column).
bool read_findings(const std::string& report, ReportFindings& findings,
                   std::string& error);

// The structure error line with the records it names, each as
// "FILE:LINE: family F individual I". `sexes` holds the sex codes of the
// converted records when known, to find the record of a sex-code line;
// `sex_lines_seen` counts those lines so far.
std::vector<std::string> records_named(const std::string& error_line,
                                       const std::vector<KeyEntry>& key,
                                       const std::vector<int>& sexes,
                                       long& sex_lines_seen);

std::string describe(const KeyEntry& entry);

}  // namespace prep
