// Finds the family, individual, father, mother and sex columns of a table
// by their common names, by the user's names, or by position, and lists the
// columns left over as traits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prep/read/input_choice.h"

namespace prep {

struct ColumnRoles {
  std::size_t family = 0, individual = 1, father = 2, mother = 3, sex = 4;
  std::vector<std::size_t> traits;  // the other columns, in table order
};

// The first column from `first` on whose name is `name`, compared without
// case as every column name is.
std::optional<std::size_t> column_named(const std::vector<std::string>& names,
                                        std::size_t first, std::string_view name);

// The common names of the family, individual, father, mother and sex
// columns (role 0 to 4), in the order they are tried, compared without
// case: pedscreen-prep and the R package find a table's columns by them.
// Precondition: role < 5.
const std::vector<const char*>& common_names(std::size_t role);

// `first` is the first column that holds data (1 past R's row-name column).
// `positional`: the first five columns may be taken whatever their names
// (pedscreen's layout, a .fam, a file without a header). False with `error`
// when a role cannot be found (every missing one is named) or two roles
// fall on one column.
bool find_roles(const std::vector<std::string>& names, std::size_t first, bool positional,
                const ColumnChoice& choice, ColumnRoles& roles, std::string& error);

// Each name (past `first`) given before, with the column that gave it
// first: (earlier, later), in column order. In one pass, for a header of
// any width.
std::vector<std::pair<std::size_t, std::size_t>> repeated_names(
    const std::vector<std::string>& names, std::size_t first);

// Empty names (past `first`) and names given twice, in words; empty when
// there is none.
std::string name_faults(const std::vector<std::string>& names, std::size_t first);

}  // namespace prep
