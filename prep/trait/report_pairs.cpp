// The sib pairs of a finished pedscreen report.
#include "prep/trait/report_pairs.h"

#include <cstdlib>
#include <sstream>

namespace trait {

long ReportPairs::flagged() const {
  long count = 0;
  // The comparison is strict, so a D2 exactly at the threshold is not flagged; the bool adds 0 or
  // 1.
  for (const ReportPair& pair : pairs) count += pair.d2 > threshold;
  return count;
}

bool read_report_pairs(const std::string& report, ReportPairs& result) {
  result = ReportPairs{};
  std::istringstream lines(report);
  std::string line;
  // Once the column header is seen, every later line is read only as a pair row, and header
  // patterns are no longer checked.
  bool have_threshold = false, rows = false;
  while (std::getline(lines, line)) {
    if (rows) {
      std::istringstream fields(line);
      ReportPair pair;
      long father, mother;
      // A row with too few or non-numeric fields is skipped; the two parent ids are read only to
      // reach the later fields.
      if (fields >> pair.family >> father >> mother >> pair.first >> pair.second >>
          pair.first_value >> pair.second_value >> pair.d2)
        result.pairs.push_back(pair);
      continue;
    }
    // This test must come before the general E(D2) one, since its line also starts with E(D2); 14
    // is the length of the prefix.
    if (line.rfind("E(D2)+4SD(D2)=", 0) == 0) {
      result.threshold = std::strtod(line.c_str() + 14, nullptr);
      have_threshold = true;
    } else if (line.rfind("E(D2)", 0) == 0 && line.find('=') != std::string::npos) {
      result.expected = std::strtod(line.c_str() + line.find('=') + 1, nullptr);
    } else if (line.find("id_1") != std::string::npos &&
               line.find("D2") != std::string::npos) {
      rows = true;
    }
  }
  return have_threshold;
}

}  // namespace trait
