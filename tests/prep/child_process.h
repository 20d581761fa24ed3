// Runs a program of the suite in a given working directory, with given
// standard input, its output collected in a log file: the tests run the
// programs as users do.
#pragma once

#include <string>
#include <vector>

namespace prep {

// Runs `program` with `args` in `directory`, feeding `input` on standard
// input and writing standard output and error to `log_path`. `status` is
// the exit status, or 128 + the signal that ended it. A program still
// running after `timeout_seconds` (0: no limit) is killed. False with
// `error` when the program could not be run at all or was killed.
bool run_program(const std::string& program, const std::vector<std::string>& args,
                 const std::string& directory, const std::string& input,
                 const std::string& log_path, int& status, std::string& error,
                 int timeout_seconds = 0);

}  // namespace prep
