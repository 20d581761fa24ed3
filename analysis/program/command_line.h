#pragma once
// The command line: the program is run without arguments, and answers only
// a request for its usage or its version.

#include "analysis/program.h"

namespace analysis {

// If any argument is exactly --help, -h, --version or -V, writes the usage
// or the version (the first such argument decides) to standard output and
// returns the exit status; the run must then end without touching a file.
// Returns -1 when the run should go on; other arguments are ignored. The
// texts name `program` and its capacity.
int answer_command_line(int argc, const char* const* argv, const Program& program);

}  // namespace analysis
