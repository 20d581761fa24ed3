// Reads a pedigree file as a person means it and reports every place where
// pedscreen would read something else, or stop.
#pragma once

#include <ostream>
#include <string>

// Checks the file at path; problems go to out as FILE:LINE: message.
// Returns the exit status: 1 when pedscreen would stop on the file or read
// something other than what it means, 0 otherwise.
int run_check(const std::string& path, std::ostream& out, std::ostream& err);
