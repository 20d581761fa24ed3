// pedcheck's tie to pedscreen-prep's checker: the coded frame is written as
// the text of a pedigree in pedscreen's layout, checked from memory, and the
// findings come back as values (line, column, severity, words), their words
// naming the frame's own ids and rows: line L of the text is the frame's row
// L - 1.
#include <Rcpp.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/run_state.h"
#include "prep/checker/check.h"
#include "prep/read/columns.h"
#include "prep/read/naming.h"

namespace {

bool code_of(std::string_view text, int& code) {
  const char* end = text.data() + text.size();
  const auto [at, fault] = std::from_chars(text.data(), end, code);
  return fault == std::errc() && at == end && !text.empty();
}

// The frame's own ids for the codes of the screen: a family by its first row,
// a person by the first row with the family and the individual's codes.
class FrameIds {
 public:
  FrameIds(const Rcpp::IntegerVector& fam, const Rcpp::IntegerVector& id,
           const Rcpp::CharacterVector& fam_text, const Rcpp::CharacterVector& id_text) {
    for (R_xlen_t r = fam.size(); r-- > 0;) {
      families_[fam[r]] = Rcpp::as<std::string>(fam_text[r]);
      persons_[{fam[r], id[r]}] = Rcpp::as<std::string>(id_text[r]);
    }
  }

  std::string family(std::string_view code_text) const {
    int code = 0;
    if (!code_of(code_text, code)) return "family " + std::string(code_text);
    const auto found = families_.find(code);
    return "family " + (found == families_.end() ? std::string("NA") : found->second);
  }

  std::string person(std::string_view family_text, std::string_view id_text) const {
    int fam = 0;
    if (!code_of(family_text, fam))
      return "family " + std::string(family_text) + ", person " + std::string(id_text);
    return family(family_text) + ", person " + id(family_text, id_text);
  }

  // A person's own id alone, as a parent is named.
  std::string id(std::string_view family_text, std::string_view id_text) const {
    int fam = 0, id = 0;
    if (!code_of(family_text, fam) || !code_of(id_text, id)) return std::string(id_text);
    const auto found = persons_.find({fam, id});
    return found == persons_.end() ? std::string(id_text) : found->second;
  }

 private:
  std::map<int, std::string> families_;
  std::map<std::pair<int, int>, std::string> persons_;
};

}  // namespace

// [[Rcpp::export(name = ".check_codes")]]
Rcpp::List check_codes(Rcpp::IntegerVector fam, Rcpp::IntegerVector id,
                       Rcpp::IntegerVector dad, Rcpp::IntegerVector mom,
                       Rcpp::IntegerVector sex, SEXP trait, std::string missing,
                       std::string trait_name, Rcpp::CharacterVector fam_text,
                       Rcpp::CharacterVector id_text, Rcpp::CharacterVector sex_text,
                       std::string missing_words, bool unknown_sex_ok) {
  if (TYPEOF(trait) != REALSXP && TYPEOF(trait) != STRSXP)
    Rcpp::stop("pedcheck: the trait must be numbers or text");
  const R_xlen_t n = id.size();
  std::string text = "FAMID ID FATHER MOTHER SEX " + trait_name + "\n";
  text.reserve(text.size() + static_cast<std::size_t>(n) * 40);
  char line[160];
  for (R_xlen_t k = 0; k < n; ++k) {
    int used = std::snprintf(line, sizeof line, "%d %d %d %d %d ", fam[k], id[k], dad[k],
                             mom[k], sex[k]);
    text.append(line, static_cast<std::size_t>(used));
    const bool text_trait = TYPEOF(trait) == STRSXP;
    if (text_trait ? STRING_ELT(trait, k) == NA_STRING : ISNAN(REAL(trait)[k])) {
      text += missing == "no" ? std::to_string(static_cast<long>(analysis::MISSING_NONE))
                              : missing;
    } else if (text_trait) {
      // The frame's text as a file would hold it, judged by the reader as
      // pedscreen-prep judges a file's field.
      text += CHAR(STRING_ELT(trait, k));
    } else {
      // Nine significant digits give back the 4-byte value the screen takes.
      used = std::snprintf(line, sizeof line, "%.9g",
                           static_cast<double>(static_cast<float>(REAL(trait)[k])));
      text.append(line, static_cast<std::size_t>(used));
    }
    text += '\n';
  }

  const FrameIds ids(fam, id, fam_text, id_text);
  prep::Naming naming;
  naming.line = [](std::uint64_t at) { return "row " + std::to_string(at - 1); };
  naming.family = [&ids](std::string_view code) { return ids.family(code); };
  naming.person = [&ids](std::string_view family, std::string_view person) {
    return ids.person(family, person);
  };
  naming.id = [&ids](std::string_view family, std::string_view person) {
    return ids.id(family, person);
  };
  naming.missing_option = "missing =";  // pedcheck()'s argument
  // The advice in pedscreen()'s arguments, and a sex as the frame holds it.
  prep::Advice advice;
  advice.unknown_sex_ok = "unknown_sex_ok = TRUE";
  advice.mends = "";
  advice.input = "the frame";
  advice.missing = missing_words;
  advice.sex = [&sex_text](std::uint64_t at, int code) -> std::string {
    const R_xlen_t row = static_cast<R_xlen_t>(at) - 2;
    if (row < 0 || row >= sex_text.size()) return "sex " + std::to_string(code);
    if (sex_text[row] == NA_STRING) return "sex unknown (NA)";
    return "sex " + Rcpp::as<std::string>(sex_text[row]);
  };

  CheckOptions options;
  options.source.input = "the frame";
  options.source.text = &text;
  // The frame is written in pedscreen's own layout, NA traits as the code.
  options.source.format = "ped";
  options.source.missing = {missing};
  options.answers_missing_code = true;  // as pedscreen() answers it
  options.limit = 0;
  options.naming = &naming;
  options.advice = &advice;
  options.source.unknown_sex_ok = unknown_sex_ok;
  const prep::CheckReport report = prep::check_pedigree(options);
  if (report.status == 2) Rcpp::stop("pedcheck: %s", report.error);

  // Line 0: the frame as a whole.
  const R_xlen_t found = static_cast<R_xlen_t>(report.findings.size());
  Rcpp::IntegerVector lines(found), columns(found);
  Rcpp::CharacterVector severities(found), messages(found);
  for (R_xlen_t k = 0; k < found; ++k) {
    const prep::CheckFinding& finding = report.findings[static_cast<std::size_t>(k)];
    lines[k] = finding.line == 0 ? NA_INTEGER : static_cast<int>(finding.line);
    columns[k] = static_cast<int>(finding.column);
    severities[k] = prep::severity_word(finding.severity);
    messages[k] = finding.words;
  }
  return Rcpp::List::create(
      Rcpp::Named("line") = lines, Rcpp::Named("column") = columns,
      Rcpp::Named("severity") = severities, Rcpp::Named("message") = messages,
      Rcpp::Named("summary") = report.summary, Rcpp::Named("status") = report.status);
}

// The common names of the pedigree's columns, as pedscreen-prep finds a
// table's columns, for pedscreen() and pedcheck() to find a frame's.
// [[Rcpp::export(name = ".common_column_names")]]
Rcpp::List common_column_names() {
  static const char* const kRoles[] = {"famid", "id", "dadid", "momid", "sex"};
  Rcpp::List names(5);
  Rcpp::CharacterVector roles(5);
  for (std::size_t role = 0; role < 5; ++role) {
    Rcpp::CharacterVector these;
    for (const char* name : prep::common_names(role)) these.push_back(name);
    names[static_cast<R_xlen_t>(role)] = these;
    roles[static_cast<R_xlen_t>(role)] = kRoles[role];
  }
  names.attr("names") = roles;
  return names;
}
