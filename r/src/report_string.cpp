// The report as an R string made on first use. A screen's report runs to a
// megabyte for a study of some tens of thousands of people: writing it took
// a quarter of pedscreen()'s time, and R makes a new string by hashing every
// byte of it into its cache of strings, while most calls never read the
// report. The object is a character vector of length one like any other;
// its one string is made when it is first asked for, from the report's
// bytes or, for a screen's full report, from the records as screened, by
// the same screen again.
#include "report_string.h"

#include <R_ext/Altrep.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "frame_screen.h"
#include "made_strings.h"

namespace {

R_altrep_class_t report_class;

// The parts of a report to be written (data1 of the object, a list).
enum Part : int { kRecords, kMissingCode, kFileName, kTraitName, kLarge, kParts };

// The report's string (a CHARSXP) from its bytes. An R string holds at most
// INT_MAX bytes: a longer report is an error, not a string cut short.
SEXP string_of(const char* bytes, std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX))
    Rf_error("the report runs to %.0f bytes, more than an R string holds",
             static_cast<double>(size));
  // As Rcpp makes a string of a std::string: in the native encoding.
  return Rf_mkCharLenCE(bytes, static_cast<int>(size), CE_NATIVE);
}

SEXP string_of_report(void* report) {
  const std::string& text = *static_cast<const std::string*>(report);
  return string_of(text.data(), text.size());
}

// An R error while the string is made unwinds the C++ frames that hold the
// report's text before R goes on with it.
struct Unwinding {};

void unwind_on_jump(void*, Rboolean jump) {
  if (jump) throw Unwinding{};
}

// The full report, written again from the records as screened.
SEXP written(SEXP recipe) {
  SEXP kept = VECTOR_ELT(recipe, kRecords);
  SEXP cont = PROTECT(R_MakeUnwindCont());
  SEXP string = R_NilValue;
  bool made = false;
  bool jumped = false;
  try {
    std::string report;
    made = frame_report(RAW(kept),
                        static_cast<std::size_t>(XLENGTH(kept)) / screened_record_bytes(),
                        static_cast<float>(REAL(VECTOR_ELT(recipe, kMissingCode))[0]),
                        CHAR(STRING_ELT(VECTOR_ELT(recipe, kFileName), 0)),
                        CHAR(STRING_ELT(VECTOR_ELT(recipe, kTraitName), 0)),
                        LOGICAL(VECTOR_ELT(recipe, kLarge))[0] == TRUE, report);
    if (made)
      string = R_UnwindProtect(string_of_report, &report, unwind_on_jump, nullptr, cont);
  } catch (const Unwinding&) {
    jumped = true;
  } catch (const std::bad_alloc&) {
    made = false;
  }
  if (jumped) R_ContinueUnwind(cont);
  UNPROTECT(1);
  if (!made)
    Rf_error(
        "the report could not be written: the screen's tables could not be "
        "obtained (out of memory)");
  return string;
}

// data1: the report's bytes, a raw vector, or what writes it, a list;
// data2: the character vector, once made.
SEXP made(SEXP x) {
  SEXP text = R_altrep_data2(x);
  if (text != R_NilValue) return text;
  SEXP source = R_altrep_data1(x);
  SEXP string = PROTECT(TYPEOF(source) == RAWSXP
                            ? string_of(reinterpret_cast<const char*>(RAW(source)),
                                        static_cast<std::size_t>(XLENGTH(source)))
                            : written(source));
  text = PROTECT(Rf_allocVector(STRSXP, 1));
  SET_STRING_ELT(text, 0, string);
  R_set_altrep_data2(x, text);
  R_set_altrep_data1(x, R_NilValue);  // the report is in the string now
  UNPROTECT(2);
  return text;
}

R_xlen_t report_length(SEXP) { return 1; }

SEXP report_elt(SEXP x, R_xlen_t i) { return STRING_ELT(made(x), i); }

// Files saved by earlier versions hold the object's class and its string.
SEXP report_unserialize(SEXP, SEXP state) { return state; }

Rboolean report_inspect(SEXP x, int, int, int, void (*)(SEXP, int, int, int)) {
  Rprintf(" pedscreen report (%s)\n",
          R_altrep_data2(x) == R_NilValue ? "not yet made" : "made");
  return TRUE;
}

}  // namespace

void register_report_string(DllInfo* dll) {
  report_class = MadeStrings<made>::make_class("pedscreen_report", dll, report_length,
                                               report_elt, report_inspect);
  R_set_altrep_Unserialize_method(report_class, report_unserialize);
}

SEXP report_string(const std::string& report) {
  SEXP bytes = PROTECT(Rf_allocVector(RAWSXP, static_cast<R_xlen_t>(report.size())));
  if (!report.empty()) std::memcpy(RAW(bytes), report.data(), report.size());
  SEXP x = R_new_altrep(report_class, bytes, R_NilValue);
  UNPROTECT(1);
  return x;
}

SEXP written_report_string(SEXP kept_records, float missing, const std::string& file,
                           const std::string& trait, bool large) {
  SEXP recipe = PROTECT(Rf_allocVector(VECSXP, kParts));
  SET_VECTOR_ELT(recipe, kRecords, kept_records);
  SET_VECTOR_ELT(recipe, kMissingCode, Rf_ScalarReal(missing));
  SET_VECTOR_ELT(recipe, kFileName, Rf_mkString(file.c_str()));
  SET_VECTOR_ELT(recipe, kTraitName, Rf_mkString(trait.c_str()));
  SET_VECTOR_ELT(recipe, kLarge, Rf_ScalarLogical(large));
  SEXP x = R_new_altrep(report_class, recipe, R_NilValue);
  UNPROTECT(1);
  return x;
}
