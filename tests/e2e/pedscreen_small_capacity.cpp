// pedscreen with room for 100 records and 50 pairs: the one analysis given
// another capacity, to show that the capacity stops move with it.
#include "analysis/program/process.h"

int main(int argc, char** argv) {
  constexpr analysis::Program kSmall{
      "pedscreen", {100, 50, analysis::TraitSums::four_byte}, "pedscreen-large"};
  return analysis::run_program(argc, argv, kSmall);
}
