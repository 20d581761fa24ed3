// A report's structure errors in the user's own files and lines.
#include "prep/results/structure_errors.h"

#include <filesystem>

#include "prep/read/rows.h"

namespace prep {
namespace {

// The sex codes of the converted pedigree beside the key (OUT.ped beside
// OUT.key), in record order; empty when it is not there.
std::vector<int> converted_sexes(const std::string& key_path) {
  std::vector<int> sexes;
  std::filesystem::path ped(key_path);
  ped.replace_extension(".ped");
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(ped, ignored)) return sexes;
  std::string error;
  bool header = true, sound = true;
  for_each_row(
      ped.string(), Separator::blanks,
      [&](std::uint64_t, const std::vector<Field>& fields) {
        if (header) return !(header = false);
        if (fields.size() < 5) return sound = false;
        sexes.push_back(fields[4].text == "1" ? 1 : fields[4].text == "2" ? 2 : 0);
        return true;
      },
      error);
  if (!sound) sexes.clear();
  return sexes;
}

}  // namespace

std::vector<std::string> structure_error_listing(const ReportFindings& findings,
                                                 const std::vector<KeyEntry>& key,
                                                 const std::string& key_path) {
  return structure_error_listing(findings, key, converted_sexes(key_path));
}

std::vector<std::string> structure_error_listing(const ReportFindings& findings,
                                                 const std::vector<KeyEntry>& key,
                                                 const std::vector<int>& sexes) {
  std::vector<std::string> listing;
  RecordIndex index(key, sexes);
  for (const std::string& line : findings.error_lines) {
    listing.push_back(line);
    for (const std::string& record : index.records_named(line))
      listing.push_back("    " + record);
  }
  return listing;
}

}  // namespace prep
