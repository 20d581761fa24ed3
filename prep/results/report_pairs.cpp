// The flagged sib pairs of a finished pedscreen report.
#include "prep/results/report_pairs.h"

#include <functional>

#include <algorithm>
#include <charconv>
#include <compare>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// A sibship as the pair table names it: family, father and mother, each at
// most eight digits wide there. Kept small, as there is one per sibship.
struct Sibship {
  std::int32_t family = 0, father = 0, mother = 0;
  auto operator<=>(const Sibship&) const = default;
};

// Rows of the pair table that follow each other in one sibship.
struct SibshipRun {
  Sibship sibship;
  std::int32_t rows = 0;
};

// The pairs of each sibship in the whole table: the rows of one sibship
// stand together, so runs of rows are counted, and runs of one sibship
// that stand apart are added up.
std::vector<SibshipRun> sibship_sizes(std::vector<SibshipRun> runs) {
  const auto by_sibship = [](const SibshipRun& a, const SibshipRun& b) {
    return a.sibship < b.sibship;
  };
  if (!std::is_sorted(runs.begin(), runs.end(), by_sibship))
    std::stable_sort(runs.begin(), runs.end(), by_sibship);
  std::vector<SibshipRun> sizes;
  for (const SibshipRun& run : runs)
    if (!sizes.empty() && sizes.back().sibship == run.sibship)
      sizes.back().rows += run.rows;
    else
      sizes.push_back(run);
  return sizes;
}

}  // namespace

long ReportPairs::flagged() const {
  long count = 0;
  for (const ReportPair& pair : pairs) count += pair.d2 > threshold;
  return count;
}

namespace {

// The pairs of a report that `read` goes through, each row to its visitor.
bool take_report_pairs(
    const std::function<bool(outlier_report::Report&, std::string&,
                             const outlier_report::PairVisitor&)>& read_rows,
    ReportPairs& result) {
  result = ReportPairs{};
  outlier_report::Report report;
  std::string error;
  std::vector<SibshipRun> runs;
  std::vector<Sibship> of_flagged;  // the sibship of each flagged pair
  // The threshold line comes before the pair table, so each row can be
  // judged as it is read.
  const bool read = read_rows(report, error, [&](const outlier_report::PairRow& row) {
    const Sibship sibship{static_cast<std::int32_t>(id_number(row.fam)),
                          static_cast<std::int32_t>(id_number(row.fa)),
                          static_cast<std::int32_t>(id_number(row.mo))};
    if (runs.empty() || runs.back().sibship != sibship) runs.push_back({sibship, 0});
    ++runs.back().rows;
    if (!outlier_report::is_flagged(row, report.threshold)) return;
    result.pairs.push_back({id_number(row.fam), id_number(row.id_1), id_number(row.id_2),
                            row.tr_1, row.tr_2, row.d2});
    of_flagged.push_back(sibship);
  });
  const std::vector<SibshipRun> sizes = sibship_sizes(std::move(runs));
  for (std::size_t k = 0; k < result.pairs.size(); ++k) {
    const auto found = std::lower_bound(
        sizes.begin(), sizes.end(), of_flagged[k],
        [](const SibshipRun& run, const Sibship& s) { return run.sibship < s; });
    result.pairs[k].only_pair = found != sizes.end() && found->rows == 1;
  }
  result.expected = report.expected_d2;
  result.threshold = report.threshold;
  return read;
}

}  // namespace

bool read_report_pairs(const std::string& path, ReportPairs& result) {
  return take_report_pairs(
      [&path](outlier_report::Report& report, std::string& error,
              const outlier_report::PairVisitor& visit) {
        return outlier_report::read_report_file(path, report, error, visit);
      },
      result);
}

bool report_pairs_of(const outlier_report::Report& read, bool complete,
                     ReportPairs& result) {
  return take_report_pairs(
      [&](outlier_report::Report& report, std::string& error,
          const outlier_report::PairVisitor& visit) {
        return outlier_report::reread_report(read, complete, "", report, error, visit);
      },
      result);
}

}  // namespace trait
