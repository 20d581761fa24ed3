#pragma once
// The layout of the key that pedscreen-prep convert writes beside a
// converted pedigree, in one place: for each record written, the family and
// individual numbers the converted file and so the report hold, beside the
// ids, file and line the record came from. Tab-separated text: a header of
// the column names, then one line a record in the order of the converted
// file. convert writes with these, and the one key reader reads with them.

#include <array>
#include <cstddef>
#include <string_view>

namespace key_layout {

enum Column : std::size_t { kFam, kId, kOrigFam, kOrigId, kFile, kLine };

inline constexpr std::array<std::string_view, 6> kNames = {"fam",     "id",   "orig_fam",
                                                           "orig_id", "file", "line"};
inline constexpr char kSeparator = '\t';
inline constexpr std::string_view kHeader = "fam\tid\torig_fam\torig_id\tfile\tline";

}  // namespace key_layout
