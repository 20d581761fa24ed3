// The results folder of pedscreen-prep run: which input it holds results of,
// and each trait's folder built aside and swapped in whole, so that nothing
// of an earlier run survives beside a new result.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace prep {

// The file in the results folder that names the input its results are of.
inline constexpr const char* kRunRecord = "run.txt";

struct RunInput {
  // The input and the file beside it (its phenotype file or its linkage
  // data file), as absolute paths.
  std::string input;
  std::string pheno;
  std::vector<std::string> folders;  // trait folders written from them
};

// A file's name as the results name it: its last part, or "standard
// input" for `-`.
std::string shown_name(const std::string& path);

// The input as recorded, from the user's paths.
RunInput run_input(const std::string& input, const std::string& pheno);

// Whether results may be written into `directory` for `wanted`: true when it
// is new, empty of results, or holds results of the same input. Otherwise
// false with `error` saying whose results are there, unless `force`: then
// the trait folders of the other input are removed. `record` is what the
// folder's record will hold after the run.
bool claim_directory(const std::filesystem::path& directory, const RunInput& wanted,
                     bool force, RunInput& record, std::string& error);

bool write_run_record(const std::filesystem::path& directory, const RunInput& record,
                      std::string& error);

// Writes `text` as the whole of the file at `path`. False with `error`,
// "cannot write NAME: " and the system's reason; NAME is `shown`, the name
// the user will see the file under, or else `path`.
bool write_text_file(const std::filesystem::path& path, const std::string& text,
                     std::string& error, const std::string& shown = "");

// A trait folder being built: a fresh folder beside the final one, which
// replaces the final one whole once the trait is done, finished or stopped.
class TraitFolder {
 public:
  explicit TraitFolder(std::filesystem::path final_folder);
  ~TraitFolder();  // a folder never swapped in is removed
  TraitFolder(const TraitFolder&) = delete;
  TraitFolder& operator=(const TraitFolder&) = delete;

  bool create(std::string& error);
  const std::filesystem::path& work() const { return work_; }
  const std::filesystem::path& final_folder() const { return final_; }
  // The name under which a file of the work folder is seen after the swap.
  std::string shown(const std::string& file) const;
  bool swap_in(std::string& error);

 private:
  std::filesystem::path final_, work_;
  bool swapped_ = false;
};

}  // namespace prep
