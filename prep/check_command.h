// pedscreen-prep check: the checker's findings on the console.
#pragma once

#include <ostream>
#include <string>

#include "prep/checker/check.h"

// Checks the file; problems go to out as FILE:LINE: message, in line order,
// then one summary line. Returns the exit status: 1 when pedscreen would stop
// on the file or read something other than what it means, 0 otherwise (also
// with warnings), 2 when the file cannot be read or an option is wrong.
int run_check(const CheckOptions& options, std::ostream& out, std::ostream& err);
int run_check(const std::string& path, std::ostream& out, std::ostream& err);
