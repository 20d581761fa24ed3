// The sib pairs of a finished pedscreen report, with the expected squared
// difference and the threshold they are judged against.
#pragma once

#include <string>
#include <vector>

namespace trait {

struct ReportPair {
  long family = 0, first = 0, second = 0;  // converted ids
  double first_value = 0, second_value = 0, d2 = 0;
};

struct ReportPairs {
  double expected = 0;   // E(D2)
  double threshold = 0;  // E(D2)+4SD(D2)
  std::vector<ReportPair> pairs;
  long flagged() const;  // D2 above the threshold, as printed
};

// False when the report has no threshold line (no pairs were screened).
bool read_report_pairs(const std::string& report, ReportPairs& pairs);

}  // namespace trait
