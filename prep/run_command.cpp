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

#include "prep/child_process.h"
#include "prep/commands.h"
#include "prep/outliers_command.h"
#include "prep/pedigree_conversion.h"
#include "prep/report_findings.h"
#include "prep/run_advice.h"
#include "prep/screen_summary.h"
#include "prep/read/values.h"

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
                         const fs::path& folder, std::ostream& err) {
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
  {
    std::ofstream log(folder / "convert.log");
    if (!convert_pedigree(job, summary, log, error)) {
      result.reason = error;
      return result;
    }
    print_conversion_totals(summary, job, log);
    if (summary.dropped > 0 || summary.unknown_sex)
      err << trait << ": " << summary.dropped << " records dropped"
          << (summary.unknown_sex ? ", some sex codes written as 0" : "") << "; see "
          << (folder / "convert.log").string() << "\n";
  }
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
    std::ofstream errors(folder / "errors.txt");
    std::ostringstream ignored;
    list_findings((folder / "outlier.out").string(), key, errors, ignored);
    result.reason = std::to_string(findings.error_lines.size()) +
                    " pedigree structure errors; see " + (folder / "errors.txt").string();
    return result;
  }
  if (findings.ending != ReportFindings::Ending::screened) {
    result.reason = "pedscreen stopped (status " + std::to_string(status) +
                    "): " + last_line(read_text(log_path));
    return result;
  }
  {
    std::ofstream outliers(folder / "outliers.txt");
    std::ostringstream problems;
    if (list_findings((folder / "outlier.out").string(), key, outliers, problems) != 0) {
      result.reason = problems.str();
      return result;
    }
  }
  result.outliers = static_cast<long>(findings.outliers.size());
  read_screen_figures(report, result.figures);

  const std::string plot = request.draw ? find_program("pedscreen-plot") : "";
  if (!request.draw) {
  } else if (plot.empty()) {
    err << trait << ": pedscreen-plot is not installed; no pairs.svg\n";
  } else if (!run_program(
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
  result.finished = true;
  return result;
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
  for (const std::string& trait : traits) {
    std::string name = plain_name(trait);
    for (int k = 2; folders.count(name); ++k)
      name = plain_name(trait) + "_" + std::to_string(k);
    folders.insert(name);
    results.push_back(
        screen_trait(request, trait, fs::path(request.directory) / name, err));
  }

  out << std::left << std::setw(14) << "trait" << std::right << std::setw(8) << "N"
      << std::setw(14) << "Mean" << std::setw(14) << "Var" << std::setw(10) << "SibCorr"
      << std::setw(8) << "pairs" << std::setw(9) << "flagged" << std::setw(10)
      << "outliers"
      << "\n";
  bool all_finished = true;
  for (const TraitResult& r : results) {
    out << std::left << std::setw(14) << r.trait << std::right;
    if (r.finished) {
      out << std::setw(8) << r.figures.n << std::setw(14) << r.figures.mean
          << std::setw(14) << r.figures.var << std::setw(10) << r.figures.sib_corr
          << std::setw(8) << r.figures.pairs << std::setw(9) << r.figures.flagged_pairs
          << std::setw(10) << r.outliers << "\n";
    } else {
      all_finished = false;
      out << "  stopped: " << r.reason << "\n";
    }
  }
  return all_finished ? 0 : 1;
}

}  // namespace prep
