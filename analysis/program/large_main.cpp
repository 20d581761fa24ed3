// pedscreen-large: the same analysis with room for registry-sized studies.
#include "analysis/program/process.h"
#include "analysis/programs.h"

int main(int argc, char** argv) {
  return analysis::run_program(argc, argv, analysis::kPedscreenLarge);
}
