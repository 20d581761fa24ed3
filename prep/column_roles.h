// Finds the family, individual, father, mother and sex columns of a table
// by their common names, by the user's names, or by position, and lists
// the columns left over as traits.
#pragma once

#include <string>
#include <vector>

#include "prep/prep_options.h"
#include "prep/table_reader.h"

namespace prep {

struct ColumnRoles {
  std::size_t family = 0, individual = 1, father = 2, mother = 3, sex = 4;
  std::vector<std::size_t> traits;  // the other columns, in table order
};

// False with `error` when a role cannot be found; the error names the
// option that sets it.
bool find_roles(const TableReader& table, const ColumnChoice& choice, ColumnRoles& roles,
                std::string& error);

}  // namespace prep
