// One row per trait of a run, with its notes.
#include "prep/run/run_summary.h"

#include <cstdio>

namespace trait {

// Each tab, line feed and carriage return becomes one space, so the cell keeps its length.
std::string tsv_cell(const std::string& text) {
  std::string clean = text;
  for (char& c : clean)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return clean;
}

namespace {

// The rows of summary.tsv, with the ratio of flagged to expected pairs
// after them when asked.
std::string rows_tsv(const std::vector<SummaryRow>& rows, bool with_ratio) {
  std::string text =
      "trait\tscreened\tN\tMean\tVar\tSibCorr\tpairs\tflagged\texpected\toutliers\tstatus\t"
      "notes\ttaken_as_missing";
  // Only traits.tsv gets the ratio column; summary.tsv's header ends at taken_as_missing.
  text += with_ratio ? "\tflagged_over_expected\n" : "\n";
  for (const SummaryRow& row : rows) {
    std::string notes;
    // Notes {"a", "b"} become "a; b".
    for (const std::string& note : row.notes) notes += (notes.empty() ? "" : "; ") + note;
    text += tsv_cell(row.trait) + "\t" + tsv_cell(row.screened) + "\t";
    if (row.finished) {
      // The cell stays "NA" without an expected number; 12.345 is written as "12.3".
      char expected[32] = "NA";
      if (row.expected) std::snprintf(expected, sizeof expected, "%.1f", *row.expected);
      text += row.n + "\t" + row.mean + "\t" + row.var + "\t" + row.sib_corr + "\t" +
              std::to_string(row.pairs) + "\t" + std::to_string(row.flagged) + "\t" +
              expected + "\t" + std::to_string(row.outliers) + "\tscreened\t";
    } else {
      // Eight NA cells fill N through outliers, so status lands in its own column as "stopped:
      // <reason>".
      text += "NA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tstopped: " + tsv_cell(row.reason) + "\t";
    }
    text += tsv_cell(notes) + "\t" +
            (row.taken_as_missing < 0 ? "NA" : std::to_string(row.taken_as_missing));
    if (with_ratio) {
      char ratio[32] = "NA";
      // Flagged 5 over expected 2.5 is written as "2.00".
      if (const auto r = flagged_over_expected(row))
        std::snprintf(ratio, sizeof ratio, "%.2f", *r);
      text += std::string("\t") + ratio;
    }
    text += "\n";
  }
  return text;
}

}  // namespace

std::optional<double> flagged_over_expected(const SummaryRow& row) {
  // !(x > 0.0) also turns away a NaN, so 0, negative and NaN all give no ratio.
  if (!row.finished || !row.expected || !(*row.expected > 0.0)) return std::nullopt;
  return static_cast<double>(row.flagged) / *row.expected;
}

std::string summary_tsv(const std::vector<SummaryRow>& rows) {
  return rows_tsv(rows, false);
}

std::string traits_tsv(const std::vector<SummaryRow>& rows) {
  return rows_tsv(rows, true);
}

}  // namespace trait
