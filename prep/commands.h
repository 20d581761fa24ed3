// The convert, outliers and run commands of pedscreen-prep, each returning
// the program's exit status.
#pragma once

#include <ostream>
#include <string>

#include "prep/prep_options.h"

namespace prep {

int run_convert(const ConvertRequest& request, std::ostream& out, std::ostream& err);
int run_outliers(const std::string& report, const std::string& key, std::ostream& out,
                 std::ostream& err);
// self is the path of the running program, to find the programs beside it.
int run_screen(const RunRequest& request, const std::string& self, std::ostream& out,
               std::ostream& err);

}  // namespace prep
