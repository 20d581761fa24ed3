// The findings of a pedscreen report that point at records: the outliers,
// or the structure error lines; and the key that leads each record back to
// the user's own file, line and ids.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/run_state.h"
#include "outlier_report/report_reader.h"

namespace prep {

struct KeyEntry {
  long family = 0;
  long id = 0;
  std::string original_family;
  std::string original_id;
  std::string file;
  long line = 0;
};

// Family and individual in one key; both are within 32 bits in a converted file.
inline std::uint64_t person_key(long family, long id) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(family)) << 32) |
         static_cast<std::uint32_t>(id);
}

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
  std::string incomplete_reason;  // why no screen can be read from the report
  // The header, statistics and parameters; the pairs are counted, not kept.
  outlier_report::Report report;
  long pairs = 0;
  long flagged_pairs = 0;
  // Outlier rows whose family printed as asterisks, restored from the pairs.
  long restored_families = 0;
};

// Reads a report through the one report reader. False with `error` for a
// file that is no pedscreen report, or an outlier row that cannot be led
// back to a family and an individual even through the pair table.
bool read_findings(std::istream& report, ReportFindings& findings, std::string& error);
bool read_findings_file(const std::string& path, ReportFindings& findings,
                        std::string& error);
// The same from a report already read whole with its pairs (`complete` and
// `read_error` as that reading returned them).
bool findings_of(const outlier_report::Report& read, bool complete,
                 const std::string& read_error, ReportFindings& findings,
                 std::string& error);

// The outlier rows, as printed, as (fam, id). A family wider than the list's
// five columns prints as asterisks there, though the pair table prints it
// whole: such a row takes its family from the outliers named again from
// `pairs` by pedscreen's own rule, at the same place in the list and with
// the same individual. False with `error` when a row cannot be led back.
bool outliers_by_number(const std::vector<outlier_report::OutlierEntry>& printed,
                        const std::vector<analysis::SibPair>& pairs, double threshold,
                        double mean, std::vector<std::pair<long, long>>& outliers,
                        long& restored, std::string& error);

// The records of the converted pedigree, indexed once for every error line:
// by (family, individual), by individual, and the records whose sex code is
// neither 1 nor 2, in record order.
class RecordIndex {
 public:
  // `sexes` holds the sex codes of the converted records when known.
  RecordIndex(const std::vector<KeyEntry>& key, const std::vector<int>& sexes);

  // The structure error line with the records it names, each as
  // "FILE:LINE: family F individual I".
  std::vector<std::string> records_named(const std::string& error_line);

 private:
  const KeyEntry* row(const std::string& number_text) const;

  const std::vector<KeyEntry>& key_;
  std::unordered_map<std::uint64_t, std::size_t> by_person_;  // first of each
  std::unordered_multimap<long, std::size_t> by_id_;
  std::vector<std::size_t> odd_sexes_;  // empty without the sex codes
  bool have_sexes_ = false;
  std::size_t sex_lines_seen_ = 0;
};

std::string describe(const KeyEntry& entry);

}  // namespace prep
