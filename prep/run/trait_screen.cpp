// One trait of a run: converts the input, screens it with pedscreen or
// pedscreen-large, and takes the figures, outliers, notes and picture of the
// screen into the trait's row and page.
#include "prep/run/trait_screen.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string_view>

#include "analysis/report_layout.h"
#include "analysis/run_state.h"
#include "prep/convert/conversion_totals.h"
#include "prep/convert/pedigree_conversion.h"
#include "prep/read/findings.h"
#include "prep/results/outlier_rows.h"
#include "prep/results/report_findings.h"
#include "prep/results/report_pairs.h"
#include "prep/results/structure_errors.h"
#include "prep/run/child_process.h"
#include "prep/run/run_folder.h"
#include "prep/run/shell_quoted.h"
#include "prep/run/trait_notes.h"
#include "prep/trait/trait_sums.h"
#include "recordio/number_fields.h"

namespace prep {
namespace {

namespace fs = std::filesystem;

// The report prints Mean and Var as f13.4; written whole, the same four
// decimals in a field wide enough for any 4-byte real.
constexpr int kStatisticDecimals = 4;
constexpr int kWholeWidth = 48;

// A picture is a convenience: the run does not wait for it forever.
constexpr int kPlotSeconds = 120;
constexpr std::string_view kPedigreeName = "pedigree.ped";
static_assert(kPedigreeName.size() <= report_layout::kInputFileWidth,
              "pedscreen reads the name of the pedigree it is given whole");

std::string read_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string last_line(const std::string& text) {
  std::string_view rest(text);
  while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' '))
    rest.remove_suffix(1);
  const std::size_t start = rest.find_last_of('\n');
  return std::string(start == std::string_view::npos ? rest : rest.substr(start + 1));
}

std::string percent(double share) {
  std::ostringstream text;
  if (share * 100 >= 10)
    text << std::fixed << std::setprecision(0);
  else
    text << std::setprecision(2);
  text << share * 100 << "%";
  return text.str();
}

std::string fixed4(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(4) << value;
  return text.str();
}

// The command that repeats this run, for the advice after a stop; with
// --unknown-sex-ok added when that is the advice.
std::string run_command_text(const RunRequest& request, bool unknown_sex_ok = false) {
  const InputChoice& s = request.source;
  std::string command = "pedscreen-prep run " + shell_quoted(s.input);
  auto option = [&](const char* name, const std::string& value) {
    if (!value.empty()) command += std::string(" ") + name + " " + shell_quoted(value);
  };
  if (s.format != "auto") option("--format", s.format);
  option("--pheno", s.pheno);
  option("--dat", s.dat);
  for (const std::string& code : s.missing) option("--missing", code);
  option("--fam", s.columns.family);
  option("--id", s.columns.individual);
  option("--father", s.columns.father);
  option("--mother", s.columns.mother);
  option("--sex", s.columns.sex);
  for (const std::string& column : request.preparation.covariates)
    option("--covar", column);
  for (const std::string& column : request.preparation.factors)
    option("--factor", column);
  option("--transform", request.preparation.transform);
  if (s.unknown_sex_ok || unknown_sex_ok) command += " --unknown-sex-ok";
  for (const std::string& trait : request.traits) option("--trait", trait);
  if (request.all_traits) command += " --all-traits";
  if (!request.draw) command += " --no-plot";
  option("-d", request.directory);
  return command;
}

// Which pedscreen screens the file: pedscreen-large past pedscreen's record
// capacity, or where pedscreen's 4-byte sums would misstate Mean or Var.
struct ProgramChoice {
  std::string program, large;
  std::string error;
};

ProgramChoice choose_program(const ConversionSummary& summary, const TraitSums& sums,
                             TraitResult& result) {
  ProgramChoice choice;
  const std::string pedscreen = find_program("pedscreen");
  choice.large = find_program("pedscreen-large");
  choice.program = pedscreen;
  if (summary.written > kRecordCapacity && !choice.large.empty())
    choice.program = choice.large;
  const double drift = sums_drift(sums);
  if (sums_misstate(sums) && summary.written <= kRecordCapacity) {
    std::string note = "pedscreen's 4-byte sums put Mean " + fixed4(sums.mean_4byte) +
                       " and Var " + fixed4(sums.var_4byte) + " where they are " +
                       fixed4(sums.mean_exact) + " and " + fixed4(sums.var_exact) + " (" +
                       percent(drift) + " off)";
    if (choice.large.empty()) {
      note += "; install pedscreen-large to screen with extended sums";
    } else {
      note += "; screened with pedscreen-large's extended sums";
      choice.program = choice.large;
    }
    result.notes.push_back(note);
  }
  if (choice.program.empty())
    choice.error = "pedscreen is not installed beside pedscreen-prep nor on PATH";
  return choice;
}

// Runs pedscreen in `folder`, moving to pedscreen-large on a capacity stop.
// `choice.program` is then the program that screened.
bool run_pedscreen(const ConversionSummary& summary, ProgramChoice& choice,
                   const TraitFolder& folder, int& status, TraitResult& result) {
  const std::string answers =
      std::string(kPedigreeName) + "\n" + summary.missing_code + "\n\n";
  const fs::path log_path = folder.work() / "pedscreen.log";
  std::string error;
  for (;;) {
    if (!run_program(choice.program, {}, folder.work().string(), answers,
                     log_path.string(), status, error)) {
      result.reason = error;
      return false;
    }
    if (status != analysis::kCapacityStopStatus) return true;
    if (choice.program == choice.large || choice.large.empty()) {
      result.reason = std::to_string(summary.written) +
                      " records or their sib pairs are past " +
                      fs::path(choice.program).filename().string() + "'s capacity";
      if (choice.large.empty())
        result.next = "install pedscreen-large beside pedscreen-prep to screen them";
      return false;
    }
    choice.program = choice.large;
  }
}

// Mean and Var as the screen computed them, and what to say when the
// report's column was too narrow for them.
struct ScreenedMoments {
  double mean = 0, var = 0;
  std::string too_wide;  // the note on the report's asterisks; empty when none
};

// A number too wide for the report's column prints there as asterisks. The
// summary writes it whole, in the report's own format without its width,
// from the sums the screen used: pedscreen's 4-byte ones, or
// pedscreen-large's extended ones. `mean` and `var` are the figures as
// printed, replaced when they are asterisks.
ScreenedMoments whole_moments(const outlier_report::TraitStatistics& statistics,
                              const TraitSums& sums, bool extended, std::string& mean,
                              std::string& var) {
  ScreenedMoments moments{statistics.mean, statistics.var, ""};
  std::string names, numbers;
  const auto widen = [&](const char* name, std::string& figure, double value,
                         double& taken) {
    if (!sums.read || figure.empty() ||
        figure.find_first_not_of('*') != std::string::npos)
      return;
    std::string text;
    recordio::append_fixed_field(text, static_cast<float>(value), kWholeWidth,
                                 kStatisticDecimals);
    figure = text.substr(text.find_first_not_of(' '));
    taken = value;
    names += (names.empty() ? "" : " and ") + std::string(name);
    numbers += (numbers.empty() ? "" : " and ") + figure;
  };
  widen("Mean", mean, extended ? sums.mean_exact : sums.mean_4byte, moments.mean);
  widen("Var", var, extended ? sums.var_exact : sums.var_4byte, moments.var);
  if (!names.empty()) {
    const bool both = names.find(" and ") != std::string::npos;
    moments.too_wide = "outlier.out prints " + names + " as asterisks: " + numbers +
                       (both ? " are" : " is") + " too wide for the report's column of " +
                       std::to_string(report_layout::kStatisticWidth) + " characters";
  }
  return moments;
}

// The notes a finished screen carries beside its figures.
void note_screen(const ReportFindings& findings, const TraitSums& sums,
                 const ScreenedMoments& moments, TraitResult& result) {
  if (sums.non_finite > 0 || !std::isfinite(moments.mean) || !std::isfinite(moments.var))
    result.notes.push_back("Mean or Var is not a finite number" +
                           (sums.non_finite > 0
                                ? " (" + std::to_string(sums.non_finite) +
                                      " trait values are infinite or not a number)"
                                : std::string()) +
                           ": the screen means nothing until they are mended");
  if (const std::string few = trait::few_pairs_note(findings.pairs); !few.empty())
    result.notes.push_back(few);
  if (findings.restored_families > 0)
    result.notes.push_back(std::to_string(findings.restored_families) +
                           " outliers' families are too wide for the report's list; "
                           "outliers.txt takes them from the pair table");
}

// outliers.txt: FID and IID first, as PLINK's --remove reads them, then the
// value, the sib of the most extreme flagged pair, its D2 and D2/threshold.
bool write_outliers(const ReportFindings& findings, const std::string& key_path,
                    const fs::path& report, const TraitFolder& folder,
                    TraitResult& result, const std::string& screened,
                    double& threshold_ratio, std::string& error) {
  std::vector<KeyEntry> key;
  trait::ReportPairs pairs;
  trait::read_report_pairs(report.string(), pairs);
  if (!read_key(key_path, key, error) ||
      !trait::outlier_rows(findings.outliers, pairs, key, result.page.outliers, error)) {
    error = "outliers.txt: " + error;
    return false;
  }
  threshold_ratio = pairs.expected > 0 ? pairs.threshold / pairs.expected : 0;
  return write_text_file(folder.work() / "outliers.txt",
                         trait::outliers_text(result.page.outliers, screened), error,
                         folder.shown("outliers.txt"));
}

void draw_pairs(const RunRequest& request, const std::string& trait,
                const std::string& screened, const TraitFolder& folder,
                const TraitConsole& console) {
  if (!request.draw) return;
  const std::string plot = find_program("pedscreen-plot");
  if (plot.empty()) {
    console.say(trait + ": pedscreen-plot is not installed; no pairs.svg");
    return;
  }
  std::string input = shown_name(request.source.input);
  if (!request.source.pheno.empty()) input += " with " + shown_name(request.source.pheno);
  if (!request.source.dat.empty()) input += " with " + shown_name(request.source.dat);
  int status = 0;
  std::string error;
  console.progress.step(console.which + ": drawing pairs.svg");
  // The key names pairs and outliers by the file's own ids; the subtitle
  // names the user's file, not the converted one.
  if (!run_program(
          plot,
          {"--key",
           fs::path(key_path_for(std::string(kPedigreeName))).filename().string(),
           "--input", input + ", trait " + trait, "--trait", screened, "outlier.out",
           "pairs.svg"},
          folder.work().string(), "", (folder.work() / "plot.log").string(), status,
          error, kPlotSeconds))
    console.say(trait + ": pairs.svg not drawn: " + error);
  else if (status != 0)
    console.say(trait + ": pairs.svg not drawn; see " + folder.shown("plot.log"));
}

// The trait as screened: TRAIT_res and the like when it was prepared.
std::string screened_name(const ConversionSummary& summary, const std::string& trait) {
  return summary.prepared.name.empty() ? trait : summary.prepared.name;
}

// The converted pedigree in the work folder, and its key.
std::string pedigree_in(const TraitFolder& folder) {
  return (folder.work() / kPedigreeName).string();
}
std::string key_in(const TraitFolder& folder) {
  return key_path_for(pedigree_in(folder));
}

// Converts the input into the folder's pedigree and key, with its log; the
// trait's row takes what the conversion prepared. False with the reason.
bool convert_in(const RunRequest& request, const TraitFolder& folder, TraitResult& result,
                const RunSay& say, ConversionSummary& summary) {
  ConversionJob job{request.source, request.preparation, result.trait,
                    pedigree_in(folder), key_in(folder)};
  std::string error;
  // The log is written as the conversion goes: a file of millions of
  // records may drop many of them, each with its line.
  const fs::path log_path = folder.work() / "convert.log";
  std::ofstream log(log_path, std::ios::binary);
  const auto unwritten = [&folder, &result] {
    result.reason =
        "cannot write " + folder.shown("convert.log") + ": " + std::strerror(errno);
    return false;
  };
  if (!log) return unwritten();
  const auto logged = [&log](const ConversionMessage& message) {
    log << message_line(message) << "\n";
  };
  if (!convert_pedigree(job, summary, logged, error)) {
    result.reason = error;
    result.fatal = request.preparation.active();
    return false;
  }
  log << conversion_totals(summary, job);
  if (!log.flush()) return unwritten();
  if (summary.dropped > 0 || summary.unknown_sex)
    say(result.trait + ": " + std::to_string(summary.dropped) + " records dropped" +
        (summary.unknown_sex ? ", some sex codes written as 0" : "") + "; see " +
        folder.shown("convert.log"));
  result.page.row.screened = summary.prepared.name;
  result.page.fit = summary.prepared.fit;
  result.page.row.notes =
      trait::trait_notes(summary.prepared, request.preparation.transform, -1, 0, 0);
  result.missing_code = summary.missing_code;
  // Values not used as written change N and every figure after it.
  result.taken_as_missing = static_cast<long>(summary.taken_as_missing.count);
  if (summary.taken_as_missing.count > 0)
    result.notes.push_back(
        describe(summary.taken_as_missing) +
        (summary.taken_as_missing.count > summary.taken_as_missing.first.size()
             ? "; see " + folder.shown("convert.log")
             : std::string()));
  // Screened as values, such codes change what the row means.
  if (!summary.common_codes.empty())
    result.notes.push_back(describe(
        Finding{FindingKind::common_missing_code, 0, 0, 0, summary.common_codes}));
  if (summary.prepared.adjusted &&
      !write_text_file(folder.work() / "adjustment.tsv",
                       trait::adjustment_table(summary.prepared), error,
                       folder.shown("adjustment.tsv"))) {
    result.reason = error;
    return false;
  }
  if (summary.written == 0) {
    result.reason = "no records to screen";
    return false;
  }
  // Without a single value pedscreen has nothing to screen: the row must
  // not read as screened, nor the run end as though it had been.
  if (summary.missing >= summary.written) {
    result.reason = "no trait values to screen";
    return false;
  }
  return true;
}

// What to do after a stop at structure errors. People of unknown sex who are
// nobody's parents are screened with --unknown-sex-ok: when they are the
// only errors, that is the fix; among others, it is named beside mending.
std::string unknown_sex_advice(const RunRequest& request,
                               const ConversionSummary& summary, std::size_t errors) {
  const long people = summary.sex_fillable;
  if (people == 0)
    return "mend those records, then run again: " + run_command_text(request);
  const std::string who =
      std::to_string(people) + (people == 1
                                    ? " person of unknown sex who is nobody's parent"
                                    : " people of unknown sex who are nobody's parents");
  // Each such person is one error of pedscreen's; a parent of unknown sex
  // may be several.
  if (summary.sex_unknown == people && errors == static_cast<std::size_t>(people))
    return who + (people == 1 ? " stops" : " stop") +
           " the screen with a sex error; their sex does not enter it: run again with "
           "--unknown-sex-ok: " +
           run_command_text(request, true);
  return "mend those records (among them " + who +
         ", whom --unknown-sex-ok screens), then run again: " +
         run_command_text(request, true);
}

// What pedscreen wrote to outlier.out: false, with the reason (and the
// structure errors in the file's lines), unless it screened.
bool read_report(const RunRequest& request, const TraitFolder& folder,
                 const ConversionSummary& summary, int status, TraitResult& result,
                 ReportFindings& findings) {
  const std::string report = (folder.work() / "outlier.out").string();
  std::string error;
  if (!read_findings_file(report, findings, error)) {
    result.reason = "outlier.out: " + error;
    return false;
  }
  if (findings.ending == ReportFindings::Ending::structure_errors) {
    std::vector<KeyEntry> key;
    if (read_key(key_in(folder), key, error))
      result.page.errors = structure_error_listing(findings, key, key_in(folder));
    std::string listed;
    for (const std::string& line : result.page.errors) listed += line + "\n";
    if (!write_text_file(folder.work() / "errors.txt", listed, error,
                         folder.shown("errors.txt"))) {
      result.reason = error;
      return false;
    }
    result.reason = std::to_string(findings.error_lines.size()) +
                    " pedigree structure errors; see " + folder.shown("errors.txt");
    result.next = unknown_sex_advice(request, summary, findings.error_lines.size());
    return false;
  }
  if (findings.ending != ReportFindings::Ending::screened) {
    result.reason = "pedscreen stopped (status " + std::to_string(status) +
                    "): " + last_line(read_text(folder.work() / "pedscreen.log"));
    return false;
  }
  return true;
}

// The screened trait's row: its figures, its outliers in the file's own ids
// (outliers.txt) and its notes.
bool take_screen(const RunRequest& request, const TraitFolder& folder,
                 const ConversionSummary& summary, const TraitSums& sums, bool extended,
                 const ReportFindings& findings, TraitResult& result) {
  double ratio = 0;  // threshold / E(D2)
  std::string error;
  if (!write_outliers(findings, key_in(folder), folder.work() / "outlier.out", folder,
                      result, screened_name(summary, result.trait), ratio, error)) {
    result.reason = error;
    return false;
  }
  const auto& printed = findings.report.statistics.printed;
  result.figures = {printed[0], printed[3], printed[4], printed[5]};
  const ScreenedMoments moments = whole_moments(
      findings.report.statistics, sums, extended, result.figures[1], result.figures[2]);
  if (!moments.too_wide.empty()) result.notes.push_back(moments.too_wide);
  result.pairs = findings.pairs;
  result.flagged_pairs = findings.flagged_pairs;
  result.outliers = static_cast<long>(findings.outliers.size());
  note_screen(findings, sums, moments, result);
  result.page.row.notes =
      trait::trait_notes(summary.prepared, request.preparation.transform, result.pairs,
                         result.flagged_pairs, ratio);
  // Without spread (E(D2) = 0) no pair can be flagged, and chance has
  // nothing to count.
  if (ratio > 0) result.page.row.expected = trait::expected_flagged(result.pairs, ratio);
  return true;
}

// Converts, screens and lists the results in the work folder; false with
// `result.reason` when the trait stops short of a screen.
bool screen_in(const RunRequest& request, const TraitFolder& folder, TraitResult& result,
               const TraitConsole& console) {
  console.progress.step(console.which + ": converting");
  ConversionSummary summary;
  if (!convert_in(request, folder, result, console.say, summary)) return false;
  const TraitSums sums = sum_traits(pedigree_in(folder), summary.missing_code);
  ProgramChoice choice = choose_program(summary, sums, result);
  if (!choice.error.empty()) {
    result.reason = choice.error;
    return false;
  }
  int status = 0;
  console.progress.step(console.which + ": screening with " +
                        fs::path(choice.program).filename().string());
  if (!run_pedscreen(summary, choice, folder, status, result)) return false;
  ReportFindings findings;
  // pedscreen-large sums the trait in extended precision.
  const bool extended = choice.program == choice.large;
  if (!read_report(request, folder, summary, status, result, findings) ||
      !take_screen(request, folder, summary, sums, extended, findings, result))
    return false;
  draw_pairs(request, result.trait, screened_name(summary, result.trait), folder,
             console);
  if (request.draw) result.page.svg = read_text(folder.work() / "pairs.svg");
  return true;
}

}  // namespace

TraitResult screen_trait(const RunRequest& request, const std::string& trait,
                         const fs::path& final_folder, const TraitConsole& console) {
  TraitResult result;
  result.trait = trait;
  TraitFolder folder(final_folder);
  std::string error;
  if (!folder.create(error)) {
    result.reason = error;
    return result;
  }
  result.finished = screen_in(request, folder, result, console);
  // A trait that cannot be prepared stops the whole run; its work folder
  // goes with the others.
  if (result.fatal) return result;
  // The folder is replaced whole, whether the trait finished or stopped.
  if (!folder.swap_in(error)) {
    result.finished = false;
    result.reason = error;
  }
  if (!result.missing_code.empty())
    result.pedigree = (final_folder / kPedigreeName).string();
  return result;
}

}  // namespace prep
