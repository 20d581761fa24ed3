// What pedscreen-prep tells the user after a conversion: how to run
// pedscreen on the result.
#include "prep/run_advice.h"

#include "analysis/report_layout.h"

namespace prep {

std::string batch_command(const std::string& directory, const std::string& name,
                          const std::string& missing_code, const std::string& program) {
  // The piped text answers pedscreen's prompts in order: the file name, the missing code, then an
  // empty line. For example, name "t.ped" and code "-9" give printf 't.ped\n-9\n\n' | pedscreen.
  std::string command = "printf '" + name + "\\n" + missing_code + "\\n\\n' | " + program;
  // The directory is shell-quoted and prefixed only when it is given; an empty directory leaves
  // the command to run where it is started.
  if (!directory.empty()) command = "cd " + shell_quoted(directory) + " && " + command;
  return command;
}

std::vector<std::string> file_name_advice(const std::string& name) {
  std::vector<std::string> advice;
  if (name.size() > report_layout::kInputFileWidth)
    advice.push_back("pedscreen reads file names of up to " +
                     std::to_string(report_layout::kInputFileWidth) +
                     " characters; choose a shorter name");
  // Besides blanks, commas, quotes and backslashes, the set also holds slash, percent and tab.
  if (name.find_first_of(" ,/'\"\\%\t") != std::string::npos)
    advice.push_back(
        "pedscreen cannot read a file name with blanks, commas, quotes or "
        "backslashes; choose a plainer name");
  return advice;
}

}  // namespace prep
