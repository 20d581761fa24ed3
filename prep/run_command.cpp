// pedscreen-prep run: converts the input once per trait, screens each with
// pedscreen (pedscreen-large past its capacity), draws the pairs, and
// prints one summary row per trait.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "prep/check.h"
#include "prep/child_process.h"
#include "prep/commands.h"
#include "prep/outliers_command.h"
#include "prep/pedigree_conversion.h"
#include "prep/report_findings.h"
#include "prep/run_advice.h"
#include "prep/run_progress.h"
#include "prep/screen_summary.h"
#include "prep/trait/run_page.h"
#include "prep/trait/trait_notes.h"
#include "prep/value_text.h"

namespace prep {
namespace {

namespace fs = std::filesystem;

// A picture is a convenience: the run does not wait for it forever.
constexpr int kPlotSeconds = 120;
constexpr const char* kPedigreeName = "pedigree.ped";  // within pedscreen's 20 characters

struct TraitResult {
  std::string trait;
  bool finished = false;
  std::string reason;  // why it did not finish
  ScreenFigures figures;
  long outliers = 0;
  bool fatal = false;                  // the trait could not be prepared: the run stops
  trait::PageTrait page;               // notes, coefficients, picture, outliers, errors
  std::string missing_code, pedigree;  // of the converted file
};

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool capacity_stop(int status, const std::string& log) {
  return status == 3 || log.find("Increase parameter ND") != std::string::npos ||
         log.find("Increase parameter NPAR") != std::string::npos;
}

std::string last_line(const std::string& text) {
  std::string_view rest(text);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' '))
    rest.remove_suffix(1);
  const std::size_t start = rest.find_last_of('\n');
  return std::string(start == std::string_view::npos ? rest : rest.substr(start + 1));
}

TraitResult screen_trait(const RunRequest& request, const std::string& trait,
                         const fs::path& folder, std::ostream& err, RunProgress& progress,
                         const std::string& which) {
  TraitResult result;
  result.trait = trait;
  std::error_code failed;
  fs::create_directories(folder, failed);
  if (failed) {
    result.reason = "cannot make " + folder.string() + ": " + failed.message();
    return result;
  }
  const fs::path pedigree = folder / kPedigreeName;
  const std::string key = key_path_for(pedigree.string());
  ConversionJob job{request.source, trait, pedigree.string(), key};
  ConversionSummary summary;
  std::string error;
  progress.step(which + ": converting");
  {
    std::ofstream log(folder / "convert.log");
    if (!convert_pedigree(job, summary, log, error)) {
      result.reason = error;
      result.fatal = request.source.preparation.active();
      return result;
    }
    print_conversion_totals(summary, job, log);
    if (summary.dropped > 0 || summary.unknown_sex)
      err << trait << ": " << summary.dropped << " records dropped"
          << (summary.unknown_sex ? ", some sex codes written as 0" : "") << "; see "
          << (folder / "convert.log").string() << "\n";
  }
  result.page.row.screened = summary.prepared.name;
  result.page.fit = summary.prepared.fit;
  result.page.row.notes = trait::trait_notes(
      summary.prepared, request.source.preparation.transform, -1, 0, 0);
  result.missing_code = summary.missing_code, result.pedigree = pedigree.string();
  if (summary.prepared.adjusted)
    std::ofstream(folder / "adjustment.tsv") << trait::adjustment_table(summary.prepared);
  if (summary.written == 0) {
    result.reason = "no records to screen";
    return result;
  }

  const std::string pedscreen = find_program("pedscreen");
  const std::string large = find_program("pedscreen-large");
  std::string program =
      summary.written > kRecordCapacity && !large.empty() ? large : pedscreen;
  if (program.empty()) {
    result.reason = "pedscreen is not installed beside pedscreen-prep nor on PATH";
    return result;
  }
  const std::string answers =
      std::string(kPedigreeName) + "\n" + summary.missing_code + "\n\n";
  const fs::path log_path = folder / "pedscreen.log";
  int status = 0;
  for (;;) {
    progress.step(which + ": screening with " + fs::path(program).filename().string());
    if (!run_program(program, {}, folder.string(), answers, log_path.string(), status,
                     error)) {
      result.reason = error;
      return result;
    }
    if (!capacity_stop(status, read_text(log_path))) break;
    if (program == large || large.empty()) {
      result.reason = std::to_string(summary.written) +
                      " records or their sib pairs are past pedscreen's capacity" +
                      (large.empty() ? "; install pedscreen-large to screen them" : "");
      return result;
    }
    program = large;
  }

  const std::string report = read_text(folder / "outlier.out");
  ReportFindings findings;
  if (!read_findings(report, findings, error)) {
    result.reason = "outlier.out: " + error;
    return result;
  }
  if (findings.ending == ReportFindings::Ending::structure_errors) {
    std::ostringstream listed, ignored;
    list_findings((folder / "outlier.out").string(), key, listed, ignored);
    std::ofstream(folder / "errors.txt") << listed.str();
    std::istringstream lines(listed.str());
    for (std::string line; std::getline(lines, line);) result.page.errors.push_back(line);
    result.reason = std::to_string(findings.error_lines.size()) +
                    " pedigree structure errors; see " + (folder / "errors.txt").string();
    return result;
  }
  if (findings.ending != ReportFindings::Ending::screened) {
    result.reason = "pedscreen stopped (status " + std::to_string(status) +
                    "): " + last_line(read_text(log_path));
    return result;
  }
  trait::ReportPairs pairs;
  trait::read_report_pairs(report, pairs);
  std::vector<KeyEntry> entries;
  if (!read_key(key, entries, error) ||
      !trait::outlier_rows(findings.outliers, pairs, entries, result.page.outliers,
                           error)) {
    result.reason = error;
    return result;
  }
  std::ofstream(folder / "outliers.txt")
      << trait::outliers_text(result.page.outliers, summary.prepared.name);
  result.outliers = static_cast<long>(findings.outliers.size());
  read_screen_figures(report, result.figures);
  const double ratio = pairs.expected > 0 ? pairs.threshold / pairs.expected : 0;
  const auto pair_count = static_cast<long>(pairs.pairs.size());
  result.page.row.notes =
      trait::trait_notes(summary.prepared, request.source.preparation.transform,
                         pair_count, pairs.flagged(), ratio);
  result.page.row.expected = trait::expected_flagged(pair_count, ratio);

  const std::string plot = request.draw ? find_program("pedscreen-plot") : "";
  if (!request.draw) {
  } else if (plot.empty()) {
    err << trait << ": pedscreen-plot is not installed; no pairs.svg\n";
  } else if (progress.step(which + ": drawing pairs.svg"),
             !run_program(
                 plot,
                 // The key names pairs and outliers by the file's own ids.
                 {"--key", fs::path(key).filename().string(), "outlier.out", "pairs.svg"},
                 folder.string(), "", (folder / "plot.log").string(), status, error,
                 kPlotSeconds)) {
    err << trait << ": pairs.svg not drawn: " << error << "\n";
  } else if (status != 0) {
    err << trait << ": pairs.svg not drawn; see " << (folder / "plot.log").string()
        << "\n";
  }
  if (request.draw) result.page.svg = read_text(folder / "pairs.svg");
  result.finished = true;
  return result;
}

// summary.tsv and index.html in DIR, with the check of the first trait's
// converted file.
void write_run_page(const RunRequest& request, std::vector<TraitResult>& results) {
  trait::RunPage page{request.source.input, request.command, {}, {}};
  std::vector<trait::SummaryRow> rows;
  for (TraitResult& r : results) {
    trait::SummaryRow& row = r.page.row;
    row.trait = r.trait;
    if (row.screened.empty()) row.screened = r.trait;
    row.finished = r.finished, row.reason = r.reason;
    row.n = r.figures.n, row.mean = r.figures.mean, row.var = r.figures.var;
    row.sib_corr = r.figures.sib_corr;
    row.pairs = r.figures.pairs, row.flagged = r.figures.flagged_pairs;
    row.outliers = r.outliers;
    rows.push_back(row);
    if (page.check.empty() && !r.missing_code.empty()) {
      std::ostringstream found, ignored;
      run_check({r.pedigree, r.missing_code, 20}, found, ignored);
      page.check = found.str();
    }
    page.traits.push_back(std::move(r.page));
  }
  const fs::path directory(request.directory);
  std::ofstream(directory / "summary.tsv") << trait::summary_tsv(rows);
  std::ofstream(directory / "index.html") << trait::run_page(page);
}

}  // namespace

int run_screen(const RunRequest& request, const std::string&, std::ostream& out,
               std::ostream& err) {
  std::vector<std::string> traits = request.traits;
  if (request.all_traits || traits.empty()) {
    std::string error;
    std::vector<std::string> all;
    if (!trait_columns(request.source, all, error)) {
      err << "pedscreen-prep run: " << error << "\n";
      return 1;
    }
    if (!request.all_traits && all.size() > 1) {
      err << "pedscreen-prep run: several trait columns; choose with --trait NAME or --all-traits:";
      for (const std::string& name : all) err << " " << name;
      err << "\n";
      return 2;
    }
    for (const std::string& name : all)
      if (std::find(traits.begin(), traits.end(), name) == traits.end())
        traits.push_back(name);
    if (traits.empty()) {
      err << "pedscreen-prep run: " << request.source.input << ": no trait columns\n";
      return 1;
    }
  }
  std::vector<TraitResult> results;
  std::set<std::string> folders;
  RunProgress progress(standard_error_is_terminal());
  std::vector<fs::path> made;  // removed again when a trait cannot be prepared
  std::error_code absent;
  if (!fs::exists(request.directory, absent)) made.push_back(request.directory);
  for (const std::string& trait : traits) {
    std::string name = plain_name(trait);
    for (int k = 2; folders.count(name); ++k)
      name = plain_name(trait) + "_" + std::to_string(k);
    folders.insert(name);
    const fs::path folder = fs::path(request.directory) / name;
    if (!fs::exists(folder, absent)) made.push_back(folder);
    results.push_back(screen_trait(request, trait, folder, err, progress,
                                   "trait " + std::to_string(results.size() + 1) +
                                       " of " + std::to_string(traits.size()) + " (" +
                                       trait + ")"));
    progress.done();
    if (results.back().fatal) {
      err << "pedscreen-prep run: " << trait << ": " << results.back().reason << "\n";
      for (auto undo = made.rbegin(); undo != made.rend(); ++undo)
        fs::remove_all(*undo, absent);
      return 1;
    }
  }

  out << std::left << std::setw(14) << "trait" << std::right << std::setw(8) << "N"
      << std::setw(14) << "Mean" << std::setw(14) << "Var" << std::setw(10) << "SibCorr"
      << std::setw(8) << "pairs" << std::setw(9) << "flagged" << std::setw(10)
      << "outliers"
      << "\n";
  bool all_finished = true;
  for (const TraitResult& r : results) {
    out << std::left << std::setw(14)
        << (r.page.row.screened.empty() ? r.trait : r.page.row.screened) << std::right;
    if (r.finished) {
      out << std::setw(8) << r.figures.n << std::setw(14) << r.figures.mean
          << std::setw(14) << r.figures.var << std::setw(10) << r.figures.sib_corr
          << std::setw(8) << r.figures.pairs << std::setw(9) << r.figures.flagged_pairs
          << std::setw(10) << r.outliers << "\n";
    } else {
      all_finished = false;
      out << "  stopped: " << r.reason << "\n";
    }
    for (const std::string& note : r.page.row.notes) out << "    " << note << "\n";
  }
  write_run_page(request, results);
  return all_finished ? 0 : 1;
}

}  // namespace prep
