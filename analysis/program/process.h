#pragma once
// The process of a program on the analysis.

#include "analysis/program.h"

namespace analysis {

// The whole process of the program: the command line, one run on the
// standard streams, and its end. Returns the exit status.
int run_program(int argc, char** argv, const Program& program);

}  // namespace analysis
