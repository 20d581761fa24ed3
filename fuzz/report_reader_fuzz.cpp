// The report reader and the key-file reader on arbitrary bytes, and the
// picture of every report the reader accepts: no crash, no undefined
// behaviour, no hang, and outcomes that agree with themselves.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plot/id_key.h"
#include "outlier_report/report_reader.h"
#include "plot/svg_plot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  outlier_report::Report report;
  std::string error;
  const bool complete = outlier_report::read_report(text, report, error);
  if (complete != (report.kind == outlier_report::ReportKind::complete)) std::abort();
  if (!complete && error.empty()) std::abort();
  if (report.kind == outlier_report::ReportKind::structure_errors &&
      report.structure_errors.empty())
    std::abort();

  plot::IdKey key;
  if (!plot::read_id_key(text, key, error) && error.empty()) std::abort();
  if (complete) {
    // The same bytes as a key rarely parse; name the first pair either way.
    if (!report.pairs.empty())
      key.by_number[{report.pairs[0].fam, report.pairs[0].id_1}] = {"F<&", "\xFF"};
    const std::string svg =
        plot::render_svg(report, {"fuzz", &key, "study.csv", "height_res_int"});
    if (svg.find("</svg>") == std::string::npos) std::abort();
  }
  return 0;
}
