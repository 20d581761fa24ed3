// The figures of a finished pedscreen report that the run summary shows:
// the trait statistics, the pairs, and the pairs past the threshold.
#pragma once

#include <string>

namespace prep {

struct ScreenFigures {
  std::string n, mean, var, sib_corr;  // as the report prints them
  long pairs = 0;
  long flagged_pairs = 0;  // D2 above E(D2)+4SD(D2), as printed
};

// False when the report has no statistics line.
bool read_screen_figures(const std::string& report, ScreenFigures& figures);

}  // namespace prep
