#pragma once
// The picture of a report: the sib-pair scatter with its most extreme pairs
// labelled, the outliers and flagged pairs listed beside it, and a QQ plot
// of D2/E(D2) that shows where the flagged pairs stand.

#include <cstddef>
#include <string>

#include "plot/id_key.h"
#include "outlier_report/report_reader.h"

namespace plot {

// The plot draws a report as the one report reader gives it.
using outlier_report::is_flagged;
using outlier_report::OutlierEntry;
using outlier_report::PairRow;
using outlier_report::read_report;
using outlier_report::read_report_file;
using outlier_report::Report;
using outlier_report::ReportKind;

struct PlotCounts {
  std::size_t pairs = 0;
  std::size_t flagged = 0;      // pairs whose D2 exceeds the report's threshold
  std::size_t outliers = 0;     // individuals the report names
  std::size_t not_plotted = 0;  // pairs with a NaN, infinite or unreadable value
};

struct PlotOptions {
  std::string title;           // replaces the trait and counts as the title
  const IdKey* key = nullptr;  // names pairs and outliers by their original ids
  std::string input;           // the user's file, named instead of the report's input
  std::string trait;  // the trait's whole name, instead of the report's 13 characters
};

PlotCounts count_pairs(const Report& report);

// "12 pairs, 2 flagged, 2 outliers" (plus the pairs left out, if any).
std::string describe(const PlotCounts& counts);

class PairCollector;

// The whole SVG document, of a report read with its pairs.
std::string render_svg(const Report& report, const PlotOptions& options = {});
// The same for a report whose pairs went to `pairs` as it was read; they are
// spent afterwards.
std::string render_svg(const Report& report, PairCollector& pairs,
                       const PlotOptions& options);

}  // namespace plot
