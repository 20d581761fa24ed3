#pragma once
// The key file of pedscreen-prep: for each record it wrote, the family and
// individual numbers of the .ped file (and so of the report) beside the
// original ids, file and line. The plot uses it to name pairs and outliers
// by their original ids.
//
// The file's layout is analysis/key_layout.h; it is read by the companions'
// one key reader.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace plot {

struct OriginalIds {
  std::string fam, id;
};

struct IdKey {
  // By (family number, individual number) as the report prints them.
  std::map<std::pair<std::string, std::string>, OriginalIds> by_number;

  // The original ids of an individual, or null when the key lacks it.
  const OriginalIds* find(std::string_view fam, std::string_view id) const;
};

// The (fam, id) pairs a picture names; a key read through it keeps only
// those, so that the key of a million records costs little.
using KeyFilter = std::set<std::pair<std::string, std::string>>;

// Parses the text of a key file. On failure `error` names the line. Every
// line is checked; only those `wanted` lets through are kept.
bool read_id_key(std::string_view text, IdKey& key, std::string& error,
                 const KeyFilter* wanted = nullptr);

// The same for a file, read line by line; `error` then starts with the file
// name.
bool read_id_key_file(const std::string& path, IdKey& key, std::string& error,
                      const KeyFilter* wanted = nullptr);

}  // namespace plot
