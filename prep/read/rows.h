// The rows of a plain table that pedscreen-prep wrote itself (a key, a
// converted pedigree): every line with values, split into fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "prep/read/fields.h"

namespace prep {

// Calls `row` for each line with values, in order, until it returns false.
// False with `error` when the file cannot be read.
bool for_each_row(
    const std::string& path, Separator separator,
    const std::function<bool(std::uint64_t line, const std::vector<Field>& fields)>& row,
    std::string& error);

}  // namespace prep
