// One trait of a run: its values from the study, screened in memory as
// pedscreen or pedscreen-large screens them, and the figures, outliers, notes
// and picture of the screen taken into the trait's row and page.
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
#include "prep/read/values.h"
#include "prep/results/outlier_rows.h"
#include "prep/results/report_findings.h"
#include "prep/results/report_pairs.h"
#include "prep/results/structure_errors.h"
#include "prep/run/run_folder.h"
#include "prep/run/shell_quoted.h"
#include "analysis/programs.h"
#include "analysis/screen_in_memory.h"
#include "plot/pair_collection.h"
#include "plot/svg_plot.h"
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

constexpr std::string_view kPedigreeName = "pedigree.ped";
static_assert(kPedigreeName.size() <= report_layout::kInputFileWidth,
              "pedscreen reads the name of the pedigree it is given whole");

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

// The capacity and sums the trait is screened with: pedscreen's, or
// pedscreen-large's past pedscreen's record capacity or where pedscreen's
// 4-byte sums would misstate Mean or Var.
analysis::Capacity choose_capacity(long records, const TraitSums& sums,
                                   TraitResult& result) {
  if (records > kRecordCapacity) return analysis::kPedscreenLarge.capacity;
  if (!sums_misstate(sums)) return analysis::kPedscreen.capacity;
  result.notes.push_back("pedscreen's 4-byte sums put Mean " + fixed4(sums.mean_4byte) +
                         " and Var " + fixed4(sums.var_4byte) + " where they are " +
                         fixed4(sums.mean_exact) + " and " + fixed4(sums.var_exact) +
                         " (" + percent(sums_drift(sums)) +
                         " off); screened with pedscreen-large's extended sums");
  return analysis::kPedscreenLarge.capacity;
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

// The trait's report, read once by the one report reader for all that the
// results take from it.
struct ReadReport {
  outlier_report::Report read;
  bool complete = false;
  std::string error;  // why it is not complete
};

// outliers.txt: FID and IID first, as PLINK's --remove reads them, then the
// value, the sib of the most extreme flagged pair, its D2 and D2/threshold.
bool write_outliers(const RunStudy& run, const ReportFindings& findings,
                    const ReadReport& report, const TraitFolder& folder,
                    TraitResult& result, const std::string& screened,
                    double& threshold_ratio, std::string& error) {
  trait::ReportPairs pairs;
  trait::report_pairs_of(report.read, report.complete, pairs);
  if (!trait::outlier_rows(findings.outliers, pairs, *run.by_number, result.page.outliers,
                           error)) {
    error = "outliers.txt: " + error;
    return false;
  }
  threshold_ratio = pairs.expected > 0 ? pairs.threshold / pairs.expected : 0;
  return write_text_file(folder.work() / "outliers.txt",
                         trait::outliers_text(result.page.outliers, screened), error,
                         folder.shown("outliers.txt"));
}

// pairs.svg, drawn from the report in memory, its pairs and outliers named
// by the file's own ids.
void draw_pairs(const RunStudy& run, const ReadReport& report,
                const std::string& screened, const TraitFolder& folder,
                TraitResult& result) {
  if (!run.request.draw) return;
  const InputChoice& source = run.request.source;
  std::string input = shown_name(source.input);
  if (!source.pheno.empty()) input += " with " + shown_name(source.pheno);
  if (!source.dat.empty()) input += " with " + shown_name(source.dat);
  std::string error;
  if (!report.complete) {
    result.said.push_back(result.trait + ": pairs.svg not drawn: " + report.error);
    return;
  }
  const plot::Report& read = report.read;
  // The key holds only those the picture names.
  plot::IdKey key;
  plot::PairCollector pairs;
  for (const plot::PairRow& row : read.pairs) pairs.add(row, read.threshold);
  const auto named = pairs.named_individuals(read);
  for (const KeyEntry& entry : run.key) {
    std::pair<std::string, std::string> number{std::to_string(entry.family),
                                               std::to_string(entry.id)};
    if (named.count(number))
      key.by_number.emplace(std::move(number),
                            plot::OriginalIds{entry.original_family, entry.original_id});
  }
  plot::PlotOptions options;
  options.key = &key;
  options.input = input + ", trait " + result.trait;
  options.trait = screened;
  result.page.svg = plot::render_svg(read, pairs, options);
  if (!write_text_file(folder.work() / "pairs.svg", result.page.svg, error,
                       folder.shown("pairs.svg"))) {
    result.said.push_back(result.trait + ": pairs.svg not drawn: " + error);
    result.page.svg.clear();
  }
}

// The trait as screened: TRAIT_res and the like when it was prepared.
std::string screened_name(const ConversionSummary& summary, const std::string& trait) {
  return summary.prepared.name.empty() ? trait : summary.prepared.name;
}

// The trait's log: what its conversion said beyond the study's reading, and
// how its values were written, or why they could not be.
std::string trait_log(const TraitRecords& converted, bool done,
                      const std::string& error) {
  std::string log;
  for (const ConversionMessage& message : converted.messages)
    log += message_line(message) + "\n";
  if (!done) return log + error + "\n";
  const ConversionSummary& summary = converted.summary;
  log += summary.trait + ": " + std::to_string(summary.written - summary.missing) +
         " values, " + std::to_string(summary.missing) +
         " missing trait values written as " + summary.missing_code + "\n";
  if (summary.taken_as_missing.count > 0)
    log += "note: " + describe(summary.taken_as_missing) + "\n";
  return log + minus_nine_note(summary.minus_nine);
}

// Converts the trait from the study, with its log; the trait's row takes
// what the conversion prepared. False with the reason.
bool convert_in(const RunStudy& run, std::size_t trait, const TraitFolder& folder,
                TraitResult& result, TraitRecords& converted) {
  std::string error;
  const bool done = run.study.convert(trait, converted, error);
  if (!write_text_file(folder.work() / "convert.log", trait_log(converted, done, error),
                       result.reason, folder.shown("convert.log")))
    return false;
  if (!done) {
    result.reason = error;
    result.fatal = converted.fatal;
    return false;
  }
  const ConversionSummary& summary = converted.summary;
  result.page.row.screened = summary.prepared.name;
  result.page.fit = summary.prepared.fit;
  result.page.row.notes =
      trait::trait_notes(summary.prepared, run.request.preparation.transform, -1, 0, 0);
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
  // Without a single value there is nothing to screen: the row must not
  // read as screened, nor the run end as though it had been.
  if (summary.missing >= summary.written) {
    result.reason = "no trait values to screen";
    return false;
  }
  return true;
}

// Screens the records in memory as pedscreen screens the converted file,
// moving to pedscreen-large's capacity on a capacity stop. False with the
// reason when there is no screen.
bool screen_records(const TraitRecords& converted, analysis::Capacity capacity,
                    analysis::RunMemory& memory, analysis::MemoryScreen& screen,
                    bool& extended, TraitResult& result) {
  const std::string trait_name = plain_name(converted.summary.prepared.name);
  for (;;) {
    screen =
        analysis::screen_in_memory(converted.records, converted.missing_value,
                                   kPedigreeName, trait_name, capacity, true, &memory);
    extended = capacity.sums == analysis::TraitSums::extended;
    using Outcome = analysis::MemoryScreen::Outcome;
    if (screen.outcome == Outcome::no_storage) {
      result.reason = "no memory for the screen's tables";
      return false;
    }
    if (screen.outcome != Outcome::record_capacity &&
        screen.outcome != Outcome::pair_capacity)
      return true;
    if (capacity.records == analysis::kPedscreenLarge.capacity.records) {
      result.reason = std::to_string(converted.records.size()) +
                      " records or their sib pairs are past pedscreen-large's capacity";
      return false;
    }
    capacity = analysis::kPedscreenLarge.capacity;
  }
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

// What the screen's report says: false, with the reason (and the structure
// errors in the file's lines), unless it screened.
bool read_report(const RunStudy& run, const TraitFolder& folder,
                 const ConversionSummary& summary, const ReadReport& report,
                 TraitResult& result, ReportFindings& findings) {
  std::string error;
  if (!findings_of(report.read, report.complete, report.error, findings, error)) {
    result.reason = "outlier.out: " + error;
    return false;
  }
  if (findings.ending == ReportFindings::Ending::structure_errors) {
    result.page.errors = structure_error_listing(findings, run.key, run.sexes);
    std::string listed;
    for (const std::string& line : result.page.errors) listed += line + "\n";
    if (!write_text_file(folder.work() / "errors.txt", listed, error,
                         folder.shown("errors.txt"))) {
      result.reason = error;
      return false;
    }
    result.reason = std::to_string(findings.error_lines.size()) +
                    " pedigree structure errors; see " + folder.shown("errors.txt");
    result.next = unknown_sex_advice(run.request, summary, findings.error_lines.size());
    return false;
  }
  if (findings.ending != ReportFindings::Ending::screened) {
    result.reason = "the screen stopped: " + findings.incomplete_reason;
    return false;
  }
  return true;
}

// The screened trait's row: its figures, its outliers in the file's own ids
// (outliers.txt) and its notes.
bool take_screen(const RunStudy& run, const TraitFolder& folder,
                 const ConversionSummary& summary, const TraitSums& sums, bool extended,
                 const ReadReport& report, const ReportFindings& findings,
                 TraitResult& result) {
  double ratio = 0;  // threshold / E(D2)
  std::string error;
  if (!write_outliers(run, findings, report, folder, result,
                      screened_name(summary, result.trait), ratio, error)) {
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
      trait::trait_notes(summary.prepared, run.request.preparation.transform,
                         result.pairs, result.flagged_pairs, ratio);
  // Without spread (E(D2) = 0) no pair can be flagged, and chance has
  // nothing to count.
  if (ratio > 0) result.page.row.expected = trait::expected_flagged(result.pairs, ratio);
  return true;
}

// Converts, screens and lists the results in the work folder; false with
// `result.reason` when the trait stops short of a screen.
bool screen_in(const RunStudy& run, std::size_t trait, const TraitFolder& folder,
               analysis::RunMemory& memory, TraitResult& result) {
  TraitRecords converted;
  if (!convert_in(run, trait, folder, result, converted)) return false;
  BothSums both(converted.missing_value);
  for (const analysis::PedigreeRecord& record : converted.records) both.add(record.trait);
  const TraitSums sums = both.finish();
  const analysis::Capacity capacity =
      choose_capacity(static_cast<long>(converted.records.size()), sums, result);
  analysis::MemoryScreen screen;
  bool extended = false;
  if (!screen_records(converted, capacity, memory, screen, extended, result))
    return false;
  std::string error;
  if (!write_text_file(folder.work() / "outlier.out", screen.report, error,
                       folder.shown("outlier.out"))) {
    result.reason = error;
    return false;
  }
  const ConversionSummary& summary = converted.summary;
  ReadReport report;
  report.complete = outlier_report::read_report(screen.report, report.read, report.error);
  ReportFindings findings;
  if (!read_report(run, folder, summary, report, result, findings) ||
      !take_screen(run, folder, summary, sums, extended, report, findings, result))
    return false;
  draw_pairs(run, report, screened_name(summary, result.trait), folder, result);
  result.records = std::move(converted.records);
  result.missing_value = converted.missing_value;
  return true;
}

}  // namespace

TraitResult screen_trait(const RunStudy& run, std::size_t trait,
                         const fs::path& final_folder, analysis::RunMemory& memory) {
  TraitResult result;
  result.trait = run.study.trait_name(trait);
  TraitFolder folder(final_folder);
  std::string error;
  if (!folder.create(error)) {
    result.reason = error;
    return result;
  }
  result.finished = screen_in(run, trait, folder, memory, result);
  // A trait that cannot be prepared stops the whole run; its work folder
  // goes with the others.
  if (result.fatal) return result;
  // The folder is replaced whole, whether the trait finished or stopped.
  if (!folder.swap_in(error)) {
    result.finished = false;
    result.reason = error;
  }
  return result;
}

}  // namespace prep
