#include "analysis/report.h"

#include <string_view>

#include "analysis/report_layout.h"
#include "recordio/statements.h"

namespace analysis {

namespace {

using recordio::write_edited;
using recordio::write_free;
namespace layout = report_layout;

recordio::Unit& report() { return recordio::unit(kReportUnit); }

std::string_view sex_name(std::int32_t sex) {
  return sex == 1 ? "male  " : "female";
}

std::string_view role_name(ParentRole role) {
  return role == ParentRole::father ? "father" : "mother";
}

void write_outlier_section(const RunState& state) {
  recordio::Unit& out = report();
  if (state.outlier_count == 0) {
    write_free(out, {layout::kNoOutliers});
  } else {
    write_free(out, {layout::kOutliersFound});
    for (std::int32_t k = 0; k < state.outlier_count; ++k) {
      const OutlierEntry& entry = state.outliers[k];
      write_edited(out, layout::kOutlierFormat, {entry.fam, entry.id});
    }
  }
  write_free(out, {});
  write_free(out, {layout::kRule});
}

void write_statistics(const RunState& state) {
  recordio::Unit& out = report();
  const TraitSummary& s = state.summary;
  write_free(out, {});
  write_free(out, {layout::kStatisticsTitle});
  const auto& heading = layout::kStatisticsHeadings;
  write_edited(out, layout::kStatisticsHeadingFormat,
               {heading[0], heading[1], heading[2], heading[3], heading[4], heading[5]});
  write_edited(out, layout::kStatisticsFormat,
               {std::string_view(state.trait_name, kTraitNameLength), s.N, s.Min,
                s.Max, s.Mean, s.Var, s.SibCorr});
}

void write_d2_parameters(const RunState& state) {
  recordio::Unit& out = report();
  write_free(out, {});
  write_free(out, {layout::kParametersTitle});
  write_edited(out, layout::kExpectedFormat, {layout::kExpectedLabel, state.d2.expected});
  write_edited(out, layout::kSdFormat, {layout::kSdLabel, state.d2.sd});
  write_edited(out, layout::kThresholdFormat, {layout::kThresholdLabel, state.d2.threshold});
}

void write_pair_table(const RunState& state) {
  recordio::Unit& out = report();
  write_free(out, {});
  const auto& heading = layout::kPairHeadings;
  write_edited(out, layout::kPairHeadingFormat,
               {heading[0], heading[1], heading[2], heading[3], heading[4], heading[5],
                heading[6], heading[7]});
  for (std::int32_t k = 0; k < state.pair_count; ++k) {
    const SibPair& p = state.pairs[k];
    write_edited(out, layout::kPairFormat,
                 {p.fam, p.fa, p.mo, p.id_1, p.id_2, p.tr_1, p.tr_2, p.D2});
  }
}

}  // namespace

void write_failure_notice() {
  recordio::open_unit(kReportUnit, kReportFile, recordio::OpenStatus::replace);
  write_free(report(), {layout::kFailureNotice});
  write_free(report(), {layout::kFailureHint});
  recordio::close_unit(kReportUnit);
}

void write_report_header(const RunState& state) {
  recordio::open_unit(kReportUnit, kReportFile, recordio::OpenStatus::replace);
  recordio::Unit& out = report();
  write_free(out, {layout::kInputFileLabel, std::string_view(state.file_name, kFileNameLength)});
  // An ordered comparison: a NaN code is shown as a value.
  if (state.missing_code == MISSING_NONE)
    write_free(out, {layout::kNoMissingValue});
  else
    write_free(out, {layout::kMissingValueLabel, state.missing_code});
  write_free(out, {});
}

void write_structure_error(const StructureError& error) {
  recordio::Unit& out = report();
  switch (error.kind) {
    case StructureError::Kind::sex_code:
      write_edited(out, layout::kSexCodeFormat,
                   {layout::kSexCodeText, error.person, layout::kSexCodeTail,
                    error.sex});
      break;
    case StructureError::Kind::parent_role:
      write_edited(out, layout::kParentRoleFormat,
                   {error.person, sex_name(error.sex), role_name(error.named_as),
                    error.other_line});
      break;
    case StructureError::Kind::duplicate:
      write_edited(out, layout::kDuplicateFormat,
                   {layout::kDuplicateText, error.person, layout::kDuplicateMiddle, error.line,
                    layout::kDuplicateTail, error.other_line});
      break;
  }
}

void write_report_body(const RunState& state) {
  write_outlier_section(state);
  write_statistics(state);
  write_d2_parameters(state);
  write_pair_table(state);
}

}  // namespace analysis
