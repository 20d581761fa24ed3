// What pedscreen-prep tells the user after a conversion: the totals, and
// how to run pedscreen on the result.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "analysis/programs.h"
#include "prep/convert/pedigree_conversion.h"

namespace prep {

// pedscreen's record capacity, for the advice on pedscreen-large.
inline constexpr long kRecordCapacity = analysis::kPedscreen.capacity.records;

void print_conversion_totals(const ConversionSummary& summary, const ConversionJob& job,
                             std::ostream& out);

// The shell command that screens `name` in `directory` (empty: here) with
// the given missing code, answering pedscreen's questions.
std::string batch_command(const std::string& directory, const std::string& name,
                          const std::string& missing_code,
                          const std::string& program = "pedscreen");

// Why pedscreen could not open a file of this name, if it could not: it
// reads at most 20 characters, up to a blank, comma, slash or quote.
std::vector<std::string> file_name_advice(const std::string& name);

// The text in single quotes for a POSIX shell, unless it needs none.
std::string shell_quoted(const std::string& text);

}  // namespace prep
