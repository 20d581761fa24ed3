// What pedscreen-prep tells the user after a conversion: how to run
// pedscreen on the result, under a name it can open.
#pragma once

#include <string>
#include <vector>

#include "prep/convert/conversion_totals.h"
#include "prep/run/shell_quoted.h"

namespace prep {

// The shell command that screens `name` in `directory` (empty: here) with
// the given missing code, answering pedscreen's questions.
std::string batch_command(const std::string& directory, const std::string& name,
                          const std::string& missing_code,
                          const std::string& program = "pedscreen");

// Why pedscreen could not open a file of this name, if it could not: it
// reads at most 20 characters, up to a blank, comma, slash or quote.
std::vector<std::string> file_name_advice(const std::string& name);

}  // namespace prep
