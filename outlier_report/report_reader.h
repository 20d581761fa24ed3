#pragma once
// Reading an outlier.out back, by the layout that writes it: the one reader
// of a report for the companion programs (the plot, and pedscreen-prep's
// outlier list and run summary).

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outlier_report {

// Identifiers stay text: the plot only shows them, and a field of asterisks
// (an identifier too wide for its columns) must be shown as printed.
struct OutlierEntry {
  std::string fam;
  std::string id;
};

// One row of the pair table. A real field that holds NaN or asterisks reads
// as NaN; +Inf and -Inf read as infinities.
struct PairRow {
  std::string fam, fa, mo, id_1, id_2;
  double tr_1 = 0, tr_2 = 0, d2 = 0;
};

struct TraitStatistics {
  std::string trait_name;         // trailing blanks removed
  std::optional<std::int64_t> n;  // empty when printed as asterisks
  double min = 0, max = 0, mean = 0, var = 0, sib_corr = 0;
  // N, Min, Max, Mean, Var and SibCorr as printed, blanks removed, for a
  // reader that shows them as the report does.
  std::vector<std::string> printed;
};

// How far the run that wrote the report got.
enum class ReportKind {
  complete,          // the whole report up to the pair table
  structure_errors,  // the header and the pedigree structure errors only
  unusable,          // anything else: no pair table can be read from it
};

struct Report {
  ReportKind kind = ReportKind::unusable;
  std::string input_file;                     // trailing blanks removed
  std::string missing_value;                  // "no" or the code as printed
  std::vector<std::string> structure_errors;  // the error lines as printed
  std::vector<OutlierEntry> outliers;         // in the report's order
  TraitStatistics statistics;
  double expected_d2 = 0, sd_d2 = 0, threshold = 0;
  std::vector<std::string> d2_lines;  // the three parameter lines as printed
  std::vector<PairRow> pairs;
};

// A pair is flagged when its D2 exceeds E(D2)+4SD(D2) as the report prints
// them. Both are printed to four significant digits, so a D2 that prints
// equal to the threshold counts as not flagged.
bool is_flagged(const PairRow& pair, double threshold);

// What a reader does with each row of the pair table instead of keeping it:
// a reader that needs only counts, or only some of the pairs, stays small
// on a report of millions of pairs.
using PairVisitor = std::function<void(const PairRow&)>;

// Reads an outlier.out line by line. Each pair goes to `visit` when one is
// given, else into `report.pairs`. True for a complete report; otherwise
// as read_report below.
bool read_report_stream(std::istream& in, Report& report, std::string& error,
                        const PairVisitor& visit = {});

// Reads the text of an outlier.out by its fixed columns. True for a complete
// report. Otherwise `error` says why there is no pair table (naming the line
// when it can), and `report.kind` tells whether the run stopped on pedigree
// structure errors (the header and the error lines are then filled in).
bool read_report(std::string_view text, Report& report, std::string& error);

// The same for a file; a file that cannot be read is unusable, and `error`
// gives the system's reason.
bool read_report_file(const std::string& path, Report& report, std::string& error,
                      const PairVisitor& visit = {});

// A report already read whole (`read`, and whether it was complete, and
// why not) gone through again as a reading goes: `report` takes all but the
// pairs before each pair goes to `visit`, and the same result and `error`
// come back. Readers of one report in memory share its one reading.
bool reread_report(const Report& read, bool complete, const std::string& read_error,
                   Report& report, std::string& error, const PairVisitor& visit);

// One number field of the report: blanks around it are ignored; NaN, +Inf,
// -Inf and a field of asterisks are accepted. Empty for anything else.
std::optional<double> read_real_field(std::string_view field);

}  // namespace outlier_report
