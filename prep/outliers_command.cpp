// pedscreen-prep outliers: a report's outliers, or its structure errors,
// in the user's own ids, files and lines.
#include "prep/outliers_command.h"

#include <unordered_map>

#include "prep/commands.h"
#include "prep/results/report_findings.h"
#include "prep/results/structure_errors.h"

namespace prep {

int list_findings(const std::string& report_path, const std::string& key_path,
                  std::ostream& out, std::ostream& err) {
  std::string error;
  std::vector<KeyEntry> key;
  ReportFindings findings;
  // The key is read first; a failure to read either file ends with status 1 and nothing written to
  // out.
  if (!read_key(key_path, key, error)) {
    err << "pedscreen-prep outliers: " << error << "\n";
    return 1;
  }
  if (!read_findings_file(report_path, findings, error)) {
    err << "pedscreen-prep outliers: " << report_path << ": " << error << "\n";
    return 1;
  }
  switch (findings.ending) {
    case ReportFindings::Ending::incomplete:
      err << "pedscreen-prep outliers: " << report_path
          << ": the run stopped before the outliers were named (see pedscreen's messages)\n";
      return 1;
    case ReportFindings::Ending::structure_errors: {
      // For a run that stopped on structure errors the listing still goes to out, but the status
      // is 1.
      for (const std::string& line : structure_error_listing(findings, key, key_path))
        out << line << "\n";
      err << "pedscreen-prep outliers: " << report_path
          << ": the run stopped on pedigree structure errors\n";
      return 1;
    }
    case ReportFindings::Ending::screened:
      break;
  }
  // Key entries indexed by person_key of their new family and id; try_emplace keeps the first
  // entry when two key rows share a pair.
  std::unordered_map<std::uint64_t, const KeyEntry*> by_new_id;
  for (const KeyEntry& entry : key)
    by_new_id.try_emplace(person_key(entry.family, entry.id), &entry);
  int status = 0;
  // Each outlier is written with its original ids; one absent from the key is reported on err and
  // makes the status 1, but the remaining outliers are still listed.
  for (const auto& [fam, id] : findings.outliers) {
    const auto found = by_new_id.find(person_key(fam, id));
    if (found == by_new_id.end()) {
      err << "pedscreen-prep outliers: family " << fam << " individual " << id
          << " is not in " << key_path << "\n";
      status = 1;
      continue;
    }
    out << found->second->original_family << " " << found->second->original_id << "\n";
  }
  return status;
}

int run_outliers(const std::string& report, const std::string& key, std::ostream& out,
                 std::ostream& err) {
  // The command's entry point only forwards to list_findings.
  return list_findings(report, key, out, err);
}

}  // namespace prep
