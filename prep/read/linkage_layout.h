// The columns of a linkage program's pedigree file. Such a file has no
// header: family, individual, father, mother and sex come first, then the
// columns that its data file (.dat) names, one line each, in their order:
//   A name   an affection status (0 unknown, 1 unaffected, 2 affected)
//   T name   a quantitative trait
//   C name   a covariate
//   M name   a marker, written as two allele columns
//   S name   a column to pass over; S2 name passes over two, and so on
//   E        the end of the list (what follows is not read)
// Blank lines and lines starting with # are passed over. A missing trait
// or covariate is written x in such files.
#pragma once

#include <string>
#include <vector>

#include "prep/read/lines.h"

namespace prep {

struct LinkageLayout {
  // One per column after the pedigree's five: the data file's name; a
  // marker's allele columns are NAME.1 and NAME.2, and so are the columns
  // of an S line that passes over several.
  std::vector<std::string> names;
  std::vector<char> codes;  // 'A', 'T', 'C', 'M' or 'S', one per column
};

// The names of the five pedigree columns of a file without a header, as
// they are shown and as the options name them.
inline constexpr const char* kHeaderlessNames[5] = {"fam", "id", "father", "mother",
                                                    "sex"};

// Reads the data file's lines. False with `error` ("FILE:LINE: reason") for
// a code that is none of the above, a line without a name or with more
// than one, a name given twice or one of the pedigree's own five, or a file
// that names no column.
bool read_linkage_layout(LineReader& lines, const std::string& file,
                         LinkageLayout& layout, std::string& error);

// The same from a file on disk (gzip-compressed or not); the error names
// the system's reason when it cannot be read.
bool open_linkage_layout(const std::string& path, LinkageLayout& layout,
                         std::string& error);

}  // namespace prep
