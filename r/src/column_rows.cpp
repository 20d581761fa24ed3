// The object is a character vector like any other: its element k is the
// column's value at row rows[k] (1-based; NA at an NA row), read from the
// column when asked for. A caller that wants the strings' storage itself
// gets it made whole once, and the column is let go.
#include "column_rows.h"

#include <R_ext/Altrep.h>

#include "made_strings.h"

namespace {

R_altrep_class_t column_rows_class;

// data1: a pairlist (column, rows) while the strings are not made; data2:
// the character vector, once made.
SEXP column_of(SEXP x) { return CAR(R_altrep_data1(x)); }
SEXP rows_of(SEXP x) { return CDR(R_altrep_data1(x)); }

SEXP value_at(SEXP column, int row) {
  return row == NA_INTEGER ? NA_STRING : STRING_ELT(column, row - 1);
}

SEXP made(SEXP x) {
  SEXP text = R_altrep_data2(x);
  if (text != R_NilValue) return text;
  SEXP column = column_of(x);
  SEXP rows = rows_of(x);
  const R_xlen_t n = XLENGTH(rows);
  text = PROTECT(Rf_allocVector(STRSXP, n));
  const int* row = INTEGER_RO(rows);
  for (R_xlen_t k = 0; k < n; ++k) SET_STRING_ELT(text, k, value_at(column, row[k]));
  R_set_altrep_data2(x, text);
  R_set_altrep_data1(x, R_NilValue);  // the strings stand on their own now
  UNPROTECT(1);
  return text;
}

R_xlen_t rows_length(SEXP x) {
  SEXP text = R_altrep_data2(x);
  return text != R_NilValue ? XLENGTH(text) : XLENGTH(rows_of(x));
}

SEXP rows_elt(SEXP x, R_xlen_t k) {
  SEXP text = R_altrep_data2(x);
  if (text != R_NilValue) return STRING_ELT(text, k);
  return value_at(column_of(x), INTEGER_ELT(rows_of(x), k));
}

Rboolean rows_inspect(SEXP x, int, int, int, void (*)(SEXP, int, int, int)) {
  Rprintf(" pedscreen column rows (%s)\n",
          R_altrep_data2(x) == R_NilValue ? "read from the column" : "made");
  return TRUE;
}

}  // namespace

void register_column_rows(DllInfo* dll) {
  column_rows_class = MadeStrings<made>::make_class("pedscreen_column_rows", dll,
                                                    rows_length, rows_elt, rows_inspect);
}

// A plain character column at 1-based `rows` (NA or within the column), the
// strings read when they are; NULL for a column of another kind, which R's
// own subsetting takes.
// [[Rcpp::export(name = ".column_rows")]]
SEXP column_rows(SEXP column, SEXP rows) {
  if (TYPEOF(column) != STRSXP || ALTREP(column) || ATTRIB(column) != R_NilValue ||
      TYPEOF(rows) != INTSXP || ALTREP(rows))
    return R_NilValue;
  const R_xlen_t n = XLENGTH(column);
  const R_xlen_t count = XLENGTH(rows);
  const int* row = INTEGER_RO(rows);
  // NA (the smallest int) or within the column: counted without a branch.
  R_xlen_t outside = 0;
  for (R_xlen_t k = 0; k < count; ++k)
    outside += (row[k] != NA_INTEGER) & ((row[k] < 1) | (row[k] > n));
  if (outside > 0) return R_NilValue;
  SEXP source = PROTECT(Rf_cons(column, rows));
  SEXP x = R_new_altrep(column_rows_class, source, R_NilValue);
  UNPROTECT(1);
  return x;
}
