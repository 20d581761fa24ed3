// The figures of a finished pedscreen report that the run summary shows:
// the trait statistics, the pairs, and the pairs past the threshold.
#include "prep/screen_summary.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace prep {

bool read_screen_figures(const std::string& report, ScreenFigures& figures) {
  figures = ScreenFigures{};
  std::istringstream lines(report);
  std::string line;
  bool statistics = false, have_statistics = false, pair_rows = false;
  int after_title = 0;
  double threshold = 0;
  while (std::getline(lines, line)) {
    if (pair_rows) {
      if (line.empty()) continue;
      ++figures.pairs;
      // The last field is D2: compared as printed, to four digits.
      const std::size_t last = line.find_last_of(' ');
      if (std::strtod(line.c_str() + (last == std::string::npos ? 0 : last), nullptr) >
          threshold)
        ++figures.flagged_pairs;
      continue;
    }
    if (line.find("QUANTITATIVE TRAIT STATISTICS") != std::string::npos) {
      statistics = true;
      after_title = 0;
      continue;
    }
    if (statistics && ++after_title == 2) {
      statistics = false;
      // The trait name fills 13 columns; N, Min, Max, Mean, Var, SibCorr follow.
      std::istringstream values(line.size() > 13 ? line.substr(13) : "");
      std::vector<std::string> v;
      for (std::string value; values >> value;) v.push_back(value);
      if (v.size() >= 6) {
        figures.n = v[0], figures.mean = v[3], figures.var = v[4],
        figures.sib_corr = v[5];
        have_statistics = true;
      }
      continue;
    }
    if (line.rfind("E(D2)+4SD(D2)=", 0) == 0)
      threshold = std::strtod(line.c_str() + 14, nullptr);
    if (line.find("fam") != std::string::npos && line.find("D2") != std::string::npos &&
        line.find("id_1") != std::string::npos)
      pair_rows = true;
  }
  return have_statistics;
}

}  // namespace prep
