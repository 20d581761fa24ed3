#include "analysis/report.h"

#include <string_view>

#include "recordio/statements.h"

namespace analysis {

namespace {

using recordio::Session;

// Every line of the report is one statement on its unit.
bool write_free(Session& session, std::initializer_list<recordio::OutputItem> items,
                std::source_location where = std::source_location::current()) {
  return recordio::write_free(session, kReportUnit, items, where);
}

bool write_edited(Session& session, std::string_view format,
                  std::initializer_list<recordio::OutputItem> items,
                  std::source_location where = std::source_location::current()) {
  return recordio::write_edited(session, kReportUnit, format, items, where);
}

constexpr std::string_view kRule =
    "==================================================";

std::string_view sex_name(std::int32_t sex) {
  return sex == 1 ? "male  " : "female";
}

std::string_view role_name(int column) { return column == 3 ? "father" : "mother"; }

void write_outlier_section(Session& session, const RunState& state) {
  if (state.outlier_count == 0) {
    write_free(session, {"WITHIN-FAMILY OUTLIERS DID NOT FOUND"});
  } else {
    write_free(session, {"INDIVIDUAL(s) IDENTIFIED AS WITHIN-FAMILY OUTLIER(s):"});
    for (std::int32_t k = 0; k < state.outlier_count; ++k) {
      const OutlierEntry& entry = state.outliers[k];
      write_edited(session, "(i5,i8)", {entry.fam, entry.id});
    }
  }
  write_free(session, {});
  write_free(session, {kRule});
}

void write_statistics(Session& session, const RunState& state) {
  const TraitSummary& s = state.summary;
  write_free(session, {});
  write_free(session, {"QUANTITATIVE TRAIT STATISTICS"});
  write_edited(session, "(13x,a8,5(a15))",
               {"N", "Min ", "Max ", "Mean ", "Var  ", "SibCorr"});
  write_edited(session, "(a13,i8,5(f13.4,2x))",
               {std::string_view(state.trait_name, kTraitNameLength), s.N, s.Min,
                s.Max, s.Mean, s.Var, s.SibCorr});
}

void write_d2_parameters(Session& session, const RunState& state) {
  write_free(session, {});
  write_free(session, {"EXPECTED PARAMETERS OF SQUARED DIFFERENCE DISTRIBUTION:"});
  write_edited(session, "(a14,E11.4,a13)", {"E(D2)        =", state.d2.expected});
  write_edited(session, "(a14,E11.4,a11)", {"SD(D2)       =", state.d2.sd});
  write_edited(session, "(a14,E11.4,a11)", {"E(D2)+4SD(D2)=", state.d2.threshold});
}

void write_pair_table(Session& session, const RunState& state) {
  write_free(session, {});
  write_edited(session, "(5a8,2a12,a11)",
               {"fam", "fa  ", "mo  ", "id_1 ", "id_2 ", "tr_1  ", "tr_2  ", "D2   "});
  for (std::int32_t k = 0; k < state.pair_count; ++k) {
    const SibPair& p = state.pairs[k];
    write_edited(session, "(5i8,2e12.4,e11.4)",
                 {p.fam, p.fa, p.mo, p.id_1, p.id_2, p.tr_1, p.tr_2, p.D2});
  }
}

}  // namespace

void write_failure_notice(Session& session) {
  session.open_unit(kReportUnit, kReportFile, recordio::OpenStatus::replace);
  write_free(session, {"ERROR: cannot open or read pedigree file"});
  write_free(session, {"Press \"Ctrl O\" to see system information  "});
  session.close_unit(kReportUnit);
}

void write_report_header(Session& session, const RunState& state) {
  session.open_unit(kReportUnit, kReportFile, recordio::OpenStatus::replace);
  write_free(session, {"INPUT FILE: ", std::string_view(state.file_name, kFileNameLength)});
  // An ordered comparison: a NaN code is shown as a value.
  if (state.missing_code == MISSING_NONE)
    write_free(session, {"MISSING VALUE: no"});
  else
    write_free(session, {"MISSING VALUE:", state.missing_code});
  write_free(session, {});
}

void write_structure_error(Session& session, const StructureError& error) {
  switch (error.kind) {
    case StructureError::Kind::sex_code:
      write_edited(session, "(a,i6,a,i2)",
                   {"Sex error: Person ", error.person, " has incorrect sex code ",
                    error.sex});
      break;
    case StructureError::Kind::parent_role:
      write_edited(session, "('Sex error: Person',i6,' is ',a6,', but ',a6,' in line',i6)",
                   {error.person, sex_name(error.sex), role_name(error.role_column),
                    error.line_j});
      break;
    case StructureError::Kind::duplicate:
      write_edited(session, "(3(a,i6))",
                   {"Person ", error.person, " was duplicated in lines:", error.line_i,
                    " and", error.line_j});
      break;
  }
}

void write_report_body(Session& session, const RunState& state) {
  write_outlier_section(session, state);
  write_statistics(session, state);
  write_d2_parameters(session, state);
  write_pair_table(session, state);
}

}  // namespace analysis
