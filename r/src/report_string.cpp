// The report as an R string made on first use. A screen's report runs to a
// megabyte for a study of some tens of thousands of people, and R makes a
// new string by hashing every byte of it into its cache of strings: that
// took a sixth of pedscreen()'s time, while most calls never read the
// report. The object is a character vector of length one like any other;
// its one string is made when it is first asked for.
#include "report_string.h"

#include <R_ext/Altrep.h>

#include <cstring>

namespace {

R_altrep_class_t report_class;

// data1: the report's bytes, a raw vector; data2: the character vector,
// once made.
SEXP made(SEXP x) {
  SEXP text = R_altrep_data2(x);
  if (text != R_NilValue) return text;
  SEXP bytes = R_altrep_data1(x);
  text = PROTECT(Rf_allocVector(STRSXP, 1));
  // As Rcpp makes a string of a std::string: in the native encoding.
  SET_STRING_ELT(text, 0,
                 Rf_mkCharLenCE(reinterpret_cast<const char*>(RAW(bytes)),
                                static_cast<int>(XLENGTH(bytes)), CE_NATIVE));
  R_set_altrep_data2(x, text);
  R_set_altrep_data1(x, R_NilValue);  // the bytes are in the string now
  UNPROTECT(1);
  return text;
}

R_xlen_t report_length(SEXP) { return 1; }

SEXP report_elt(SEXP x, R_xlen_t i) { return STRING_ELT(made(x), i); }

void* report_dataptr(SEXP x, Rboolean) {
  return const_cast<SEXP*>(STRING_PTR_RO(made(x)));
}

const void* report_dataptr_or_null(SEXP x) {
  SEXP text = R_altrep_data2(x);
  return text == R_NilValue ? nullptr : STRING_PTR_RO(text);
}

void report_set_elt(SEXP x, R_xlen_t i, SEXP value) { SET_STRING_ELT(made(x), i, value); }

// Saved as the plain character vector it stands for.
SEXP report_serialized_state(SEXP x) { return made(x); }

SEXP report_unserialize(SEXP, SEXP state) { return state; }

Rboolean report_inspect(SEXP x, int, int, int, void (*)(SEXP, int, int, int)) {
  Rprintf(" pedscreen report (%s)\n",
          R_altrep_data2(x) == R_NilValue ? "not yet made" : "made");
  return TRUE;
}

}  // namespace

void register_report_string(DllInfo* dll) {
  report_class = R_make_altstring_class("pedscreen_report", "pedscreen", dll);
  R_set_altrep_Length_method(report_class, report_length);
  R_set_altrep_Inspect_method(report_class, report_inspect);
  R_set_altrep_Serialized_state_method(report_class, report_serialized_state);
  R_set_altrep_Unserialize_method(report_class, report_unserialize);
  R_set_altvec_Dataptr_method(report_class, report_dataptr);
  R_set_altvec_Dataptr_or_null_method(report_class, report_dataptr_or_null);
  R_set_altstring_Elt_method(report_class, report_elt);
  R_set_altstring_Set_elt_method(report_class, report_set_elt);
}

SEXP report_string(const std::string& report) {
  SEXP bytes = PROTECT(Rf_allocVector(RAWSXP, static_cast<R_xlen_t>(report.size())));
  if (!report.empty()) std::memcpy(RAW(bytes), report.data(), report.size());
  SEXP x = R_new_altrep(report_class, bytes, R_NilValue);
  UNPROTECT(1);
  return x;
}
