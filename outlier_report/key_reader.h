#pragma once
// Reading the key that pedscreen-prep convert writes beside a converted
// pedigree (its layout: analysis/key_layout.h): the one reader of a key for
// the companion programs (pedscreen-prep's outlier list and run, and the
// plot's names).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace outlier_report {

// One record's line of a key, valid while the callback runs.
struct KeyRow {
  std::uint64_t line_number = 0;  // in the key, the header being line 1
  std::string_view fam, id;       // as the converted file and the report hold them
  std::string_view orig_fam, orig_id, file;  // as the record was written
  std::int64_t fam_number = 0, id_number = 0;
  std::int64_t line = 0;  // of the record in `file`
};

// Takes one row: empty, or why the key is not sound (said with its line).
using KeyRowTaker = std::function<std::string(const KeyRow&)>;

// Every record line of a key in `text`, in order; false with `error` ("line
// N: why", or "is empty") at the first line that is not a key's.
bool read_key_text(std::string_view text, const KeyRowTaker& take, std::string& error);

// The same for a file, read line by line; `error` then starts with the path.
bool read_key_file(const std::string& path, const KeyRowTaker& take, std::string& error);

}  // namespace outlier_report
