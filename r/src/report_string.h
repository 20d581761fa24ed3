#pragma once
// The screen's report as a character vector of length one whose string R
// makes when it is first read: from the report's bytes, or written then
// from the records a screen kept.

#include <Rinternals.h>
#include <R_ext/Rdynload.h>

#include <string>

// Once, when the package's library is loaded.
void register_report_string(DllInfo* dll);

SEXP report_string(const std::string& report);

// The full report of the records that screen_frame kept in `kept_records` (a
// raw vector), written when first read.
SEXP written_report_string(SEXP kept_records, float missing_code,
                           const std::string& file_name, const std::string& trait_name,
                           bool large);
