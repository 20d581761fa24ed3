// The flagged sib pairs of a finished pedscreen report, with the expected
// squared difference and the threshold they are judged against: what
// outliers.txt says of each outlier. Read through the one report reader.
#pragma once

#include <string>
#include <vector>

#include "outlier_report/report_reader.h"

namespace trait {

struct ReportPair {
  long family = 0, first = 0, second = 0;  // converted ids
  double first_value = 0, second_value = 0, d2 = 0;
  // The only pair of its sibship: pedscreen names both sibs, since nothing
  // tells which of the two is off.
  bool only_pair = false;
};

struct ReportPairs {
  double expected = 0;   // E(D2)
  double threshold = 0;  // E(D2)+4SD(D2)
  // Only the flagged pairs are kept: every outlier is named by one of them,
  // and a report of millions of pairs stays small in memory.
  std::vector<ReportPair> pairs;
  long flagged() const;  // D2 above the threshold, as printed
};

// False when the report cannot be read or has no pair table.
bool read_report_pairs(const std::string& path, ReportPairs& pairs);
// The same from a report already read whole with its pairs.
bool report_pairs_of(const outlier_report::Report& read, bool complete,
                     ReportPairs& pairs);

}  // namespace trait
