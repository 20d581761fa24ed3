// The flagged sib pairs of a finished pedscreen report.
#include "prep/results/report_pairs.h"

#include <charconv>
#include <string_view>

#include "outlier_report/report_reader.h"

namespace trait {
namespace {

// An id as the pair table prints it; a field of asterisks reads as 0, which
// names nobody in the key.
long id_number(std::string_view text) {
  long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

long ReportPairs::flagged() const {
  long count = 0;
  for (const ReportPair& pair : pairs) count += pair.d2 > threshold;
  return count;
}

bool read_report_pairs(const std::string& path, ReportPairs& result) {
  result = ReportPairs{};
  outlier_report::Report report;
  std::string error;
  // The threshold line comes before the pair table, so each row can be
  // judged as it is read.
  const bool read = outlier_report::read_report_file(
      path, report, error, [&](const outlier_report::PairRow& row) {
        if (!outlier_report::is_flagged(row, report.threshold)) return;
        result.pairs.push_back({id_number(row.fam), id_number(row.id_1),
                                id_number(row.id_2), row.tr_1, row.tr_2, row.d2});
      });
  result.expected = report.expected_d2;
  result.threshold = report.threshold;
  return read;
}

}  // namespace trait
