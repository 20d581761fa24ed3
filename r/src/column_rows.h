#pragma once
// A text column's values at some of its rows, as a character vector whose
// strings are looked up when they are read. The pairs of a study number in
// the tens of thousands, each with five ids: taken row by row, they were a
// tenth of pedscreen()'s time, though most calls read few of them or none.

#include <Rinternals.h>
#include <R_ext/Rdynload.h>

// Once, when the package's library is loaded.
void register_column_rows(DllInfo* dll);
