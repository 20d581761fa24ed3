// pedscreen: the analysis with the capacity of the classic program.
#include "analysis/program/process.h"
#include "analysis/programs.h"

int main(int argc, char** argv) {
  return analysis::run_program(argc, argv, analysis::kPedscreen);
}
