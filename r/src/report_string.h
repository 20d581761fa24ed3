#pragma once
// The screen's report as a character vector of length one whose string R
// makes when it is first read.

#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <string>

// Once, when the package's library is loaded.
void register_report_string(DllInfo* dll);

SEXP report_string(const std::string& report);
