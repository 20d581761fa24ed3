// The results folder of pedscreen-prep run: which input it holds results of,
// and each trait's folder built aside and swapped in whole.
#include "prep/run/run_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace prep {
namespace {

namespace fs = std::filesystem;

// A trait folder of a run: the trait's convert.log, and nothing but the
// files a run writes there (an earlier version's pedigree, key and logs of
// its programs among them), so that a folder of the user's own is never
// taken for one.
bool is_trait_folder(const fs::path& folder) {
  // Any entry in the folder, file or subfolder, whose name is not in this set means the folder is
  // not one a run wrote.
  static const std::set<std::string> kWritten = {
      "convert.log",  "outlier.out",    "outliers.txt", "pairs.svg",
      "errors.txt",   "adjustment.tsv", "index.html",   "pedigree.ped",
      "pedigree.key", "pedscreen.log",  "plot.log"};
  std::error_code ignored;
  // The error-code overloads make a missing or unreadable path count as no trait folder instead of
  // throwing.
  if (!fs::is_directory(folder, ignored) || !fs::exists(folder / "convert.log", ignored))
    return false;
  // A folder holding only convert.log qualifies; one extra name of the user's own disqualifies it.
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (!kWritten.count(entry.path().filename().string())) return false;
  return true;
}

// Lines are NAME, a tab, then VALUE. A line without a tab has an empty value. A later input or
// pheno line overrides an earlier one, folder lines accumulate, and unknown names are ignored. The
// result is false when the file cannot be opened or names no input.
bool read_run_record(const fs::path& path, RunInput& record) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    const std::string value = tab == std::string::npos ? "" : line.substr(tab + 1);
    if (name == "input") record.input = value;
    if (name == "pheno") record.pheno = value;
    if (name == "folder" && !value.empty()) record.folders.push_back(value);
  }
  return !record.input.empty();
}

// `-`, standard input, has no path: it is recorded as it is.
std::string absolute_text(const std::string& path) {
  if (path.empty() || path == "-") return path;
  std::error_code failed;
  // weakly_canonical resolves the part of the path that exists. If it fails, the absolute path is
  // normalized lexically, so the text is still absolute; with working folder /w, "data/../x.ped"
  // gives "/w/x.ped".
  const fs::path absolute = fs::weakly_canonical(fs::absolute(path), failed);
  return failed ? fs::absolute(path).lexically_normal().string() : absolute.string();
}

// The trait folders in `directory` that a run wrote.
std::vector<std::string> trait_folders(const fs::path& directory) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(directory, ignored))
    if (is_trait_folder(entry.path())) found.push_back(entry.path().filename().string());
  // The sort gives name order whatever order the directory listing returns.
  std::sort(found.begin(), found.end());
  return found;
}

std::string described(const RunInput& record) {
  std::string text = shown_name(record.input);
  if (!record.pheno.empty()) text += " with " + shown_name(record.pheno);
  return text;
}

}  // namespace

std::string shown_name(const std::string& path) {
  return path == "-" ? "standard input" : fs::path(path).filename().string();
}

RunInput run_input(const std::string& input, const std::string& pheno) {
  return RunInput{absolute_text(input), absolute_text(pheno), {}};
}

bool claim_directory(const fs::path& directory, const RunInput& wanted, bool force,
                     RunInput& record, std::string& error) {
  // By default the record is the wanted input with no folders. Only a run of the same input
  // inherits the earlier folder list.
  record = wanted;
  std::error_code ignored;
  if (!fs::exists(directory, ignored)) return true;
  RunInput earlier;
  const bool recorded = read_run_record(directory / kRunRecord, earlier);
  std::vector<std::string> present = trait_folders(directory);
  // Both paths come from run_input's absolute text, so two relative spellings of one file match.
  // The same input with another pheno file does not match.
  if (recorded && earlier.input == wanted.input && earlier.pheno == wanted.pheno) {
    record.folders = earlier.folders;
    return true;
  }
  // A folder with neither a record nor trait folders holds nothing of a run, so it is claimed as
  // it is.
  if (!recorded && present.empty()) return true;
  if (!force) {
    error = directory.string() + " holds the results of " +
            (recorded ? described(earlier) : std::string("an earlier run")) +
            "; choose another folder with -d, or add --force to replace them";
    return false;
  }
  // The recorded names are added to those found. Each name is still removed only if it passes
  // is_trait_folder now, so a recorded folder that has since gained other files is kept.
  if (recorded)
    for (const std::string& name : earlier.folders)
      if (std::find(present.begin(), present.end(), name) == present.end())
        present.push_back(name);
  for (const std::string& name : present)
    if (is_trait_folder(directory / name)) fs::remove_all(directory / name, ignored);
  return true;
}

bool write_run_record(const fs::path& directory, const RunInput& record,
                      std::string& error) {
  std::ostringstream text;
  // The format is read back by read_run_record. The input line is always written, the pheno line
  // only when there is a pheno file.
  text << "input\t" << record.input << "\n";
  if (!record.pheno.empty()) text << "pheno\t" << record.pheno << "\n";
  for (const std::string& folder : record.folders) text << "folder\t" << folder << "\n";
  return write_text_file(directory / kRunRecord, text.str(), error);
}

bool write_text_file(const fs::path& path, const std::string& text, std::string& error,
                     const std::string& shown) {
  // stdio rather than a stream: it leaves the system's reason in errno.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr;
  // errno is taken at once, because later calls may change it.
  int reason = written ? 0 : errno;
  // A short write counts as a failure.
  if (written && std::fwrite(text.data(), 1, text.size(), file) != text.size())
    written = false, reason = errno;
  // fclose runs even after a failed write so that the handle is released. Its error is kept only
  // when nothing failed before, so the first reason wins.
  if (file && std::fclose(file) != 0 && written) written = false, reason = errno;
  if (!written)
    error = "cannot write " + (shown.empty() ? path.string() : shown) + ": " +
            std::strerror(reason != 0 ? reason : EIO);
  return written;
}

// The work folder sits in the same parent, for example results/height+new beside results/height,
// so swap_in only renames within one directory.
TraitFolder::TraitFolder(fs::path final_folder)
    : final_(std::move(final_folder)),
      // '+' is in no folder name that a trait gives.
      work_(final_.parent_path() / (final_.filename().string() + "+new")) {}

TraitFolder::~TraitFolder() {
  std::error_code ignored;
  // The work folder is removed whenever the swap was not reached, including after an early return
  // on error.
  if (!swapped_) fs::remove_all(work_, ignored);
}

bool TraitFolder::create(std::string& error) {
  std::error_code failed;
  // A work folder left over from an earlier attempt is cleared first. Creation is skipped if that
  // removal failed.
  fs::remove_all(work_, failed);
  if (!failed) fs::create_directories(work_, failed);
  if (failed) {
    error = "cannot make " + work_.string() + ": " + failed.message();
    return false;
  }
  return true;
}

std::string TraitFolder::shown(const std::string& file) const {
  return (final_ / file).string();
}

bool TraitFolder::swap_in(std::string& error) {
  std::error_code failed;
  // The current final folder is moved aside to a +old sibling before the new one takes its name.
  // It is deleted only once the new folder is in place.
  const fs::path old = final_.parent_path() / (final_.filename().string() + "+old");
  fs::remove_all(old, failed);
  // If moving the old folder fails, the rename of the new folder is not tried.
  if (fs::exists(final_)) fs::rename(final_, old, failed);
  if (!failed) fs::rename(work_, final_, failed);
  if (failed) {
    error = "cannot replace " + final_.string() + ": " + failed.message();
    return false;
  }
  swapped_ = true;
  // A failure to delete the old folder is ignored; the swap still reports success.
  fs::remove_all(old, failed);
  return true;
}

}  // namespace prep
