/*
 * Writes the report file, one free-form or edited statement per line on the report unit, with
 * every label and format taken from report_layout. write_report_header opens the unit, replacing
 * any earlier report, and writes the input file name and the missing-value line.
 * write_structure_error and write_report_body then add to that open unit. write_failure_notice
 * opens the file, writes its two lines and closes it again on its own. The header lines are also
 * available on their own, for a unit that is already open.
 */
#include "analysis/report.h"

#include <string_view>

#include "analysis/report_layout.h"
#include "recordio/statements.h"

namespace analysis {

namespace {

using recordio::Session;
namespace layout = report_layout;

// Every line of the report is one statement on its unit.
bool write_free(Session& session, std::initializer_list<recordio::OutputItem> items,
                std::source_location where = std::source_location::current()) {
  // The default argument is evaluated at the caller, so the location handed on belongs to the
  // report statement and not to this wrapper.
  return recordio::write_free(session, kReportUnit, items, where);
}

// The edited form takes a layout format, so columns keep fixed widths.
bool write_edited(Session& session, std::string_view format,
                  std::initializer_list<recordio::OutputItem> items,
                  std::source_location where = std::source_location::current()) {
  return recordio::write_edited(session, kReportUnit, format, items, where);
}

// Every code other than 1 is written as female; the two trailing blanks keep "male  " as wide as
// "female".
std::string_view sex_name(std::int32_t sex) { return sex == 1 ? "male  " : "female"; }

std::string_view role_name(ParentRole role) {
  return role == ParentRole::father ? "father" : "mother";
}

void write_outlier_section(Session& session, const RunState& state) {
  // An empty list still gets its own notice line, and both cases end with the same blank line and
  // rule.
  if (state.outlier_count == 0) {
    write_free(session, {layout::kNoOutliers});
  } else {
    write_free(session, {layout::kOutliersFound});
    for (std::int32_t k = 0; k < state.outlier_count; ++k) {
      const OutlierEntry& entry = state.outliers[k];
      write_edited(session, layout::kOutlierFormat, {entry.fam, entry.id});
    }
  }
  // The empty item list gives the blank line between sections.
  write_free(session, {});
  write_free(session, {layout::kRule});
}

void write_statistics(Session& session, const RunState& state) {
  const TraitSummary& s = state.summary;
  write_free(session, {});
  write_free(session, {layout::kStatisticsTitle});
  const auto& heading = layout::kStatisticsHeadings;
  write_edited(session, layout::kStatisticsHeadingFormat,
               {heading[0], heading[1], heading[2], heading[3], heading[4], heading[5]});
  // trait_name is a fixed field of kTraitNameLength characters with no NUL, so it is passed with
  // its length; read_pedigree fills it with blanks before the header names are stored.
  write_edited(session, layout::kStatisticsFormat,
               {std::string_view(state.trait_name, kTraitNameLength), s.N, s.Min, s.Max,
                s.Mean, s.Var, s.SibCorr});
}

void write_d2_parameters(Session& session, const RunState& state) {
  write_free(session, {});
  write_free(session, {layout::kParametersTitle});
  // The three D2 values each have their own format and label, one line each.
  write_edited(session, layout::kExpectedFormat,
               {layout::kExpectedLabel, state.d2.expected});
  write_edited(session, layout::kSdFormat, {layout::kSdLabel, state.d2.sd});
  write_edited(session, layout::kThresholdFormat,
               {layout::kThresholdLabel, state.d2.threshold});
}

void write_pair_table(Session& session, const RunState& state) {
  write_free(session, {});
  const auto& heading = layout::kPairHeadings;
  write_edited(session, layout::kPairHeadingFormat,
               {heading[0], heading[1], heading[2], heading[3], heading[4], heading[5],
                heading[6], heading[7]});
  // Every one of the pair_count rows is written, in table order, each with its D2.
  for (std::int32_t k = 0; k < state.pair_count; ++k) {
    const SibPair& p = state.pairs[k];
    write_edited(session, layout::kPairFormat,
                 {p.fam, p.fa, p.mo, p.id_1, p.id_2, p.tr_1, p.tr_2, p.D2});
  }
}

}  // namespace

void write_failure_notice(Session& session) {
  // Replace overwrites any earlier report, and the unit is closed here because nothing follows
  // these two lines.
  session.open_unit(kReportUnit, kReportFile, recordio::OpenStatus::replace);
  write_free(session, {layout::kFailureNotice});
  write_free(session, {layout::kFailureHint});
  session.close_unit(kReportUnit);
}

void write_report_header(Session& session, const RunState& state) {
  // The unit stays open, so the structure errors or the body can be written to it afterwards.
  session.open_unit(kReportUnit, kReportFile, recordio::OpenStatus::replace);
  write_report_header_lines(session, state);
}

void write_report_header_lines(Session& session, const RunState& state) {
  write_free(session, {layout::kInputFileLabel,
                       std::string_view(state.file_name, kFileNameLength)});
  // An ordered comparison: a NaN code is shown as a value.
  if (state.missing_code == MISSING_NONE)
    write_free(session, {layout::kNoMissingValue});
  else
    write_free(session, {layout::kMissingValueLabel, state.missing_code});
  write_free(session, {});
}

void write_structure_error(Session& session, const StructureError& error) {
  // Each kind has its own format: sex_code writes the raw code, parent_role writes names through
  // sex_name and role_name, and duplicate writes both lines the person was read on.
  switch (error.kind) {
    case StructureError::Kind::sex_code:
      write_edited(session, layout::kSexCodeFormat,
                   {layout::kSexCodeText, error.person, layout::kSexCodeTail, error.sex});
      break;
    case StructureError::Kind::parent_role:
      write_edited(session, layout::kParentRoleFormat,
                   {error.person, sex_name(error.sex), role_name(error.named_as),
                    error.other_line});
      break;
    case StructureError::Kind::duplicate:
      write_edited(session, layout::kDuplicateFormat,
                   {layout::kDuplicateText, error.person, layout::kDuplicateMiddle,
                    error.line, layout::kDuplicateTail, error.other_line});
      break;
  }
}

// The order of these calls is the order of the sections in the file: outliers, trait statistics,
// D2 parameters, then the pair table.
void write_report_body(Session& session, const RunState& state) {
  write_outlier_section(session, state);
  write_statistics(session, state);
  write_d2_parameters(session, state);
  write_pair_table(session, state);
}

}  // namespace analysis
