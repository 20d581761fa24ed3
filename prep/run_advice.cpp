// What pedscreen-prep tells the user after a conversion: the totals, and
// how to run pedscreen on the result.
#include "prep/run_advice.h"

#include "analysis/report_layout.h"

namespace prep {

void print_conversion_totals(const ConversionSummary& summary, const ConversionJob& job,
                             std::ostream& out) {
  out << summary.input_name << " (" << summary.form << ", trait " << summary.trait
      << "): " << summary.read << " records read, " << summary.written << " written, "
      << summary.dropped << " dropped\n";
  out << "wrote " << job.output << " and " << job.key << ": " << summary.families
      << (summary.families == 1 ? " family" : " families") << ", " << summary.missing
      << " missing trait values written as " << summary.missing_code << "\n";
  if (summary.regrouped)
    out << "note: some families stood in more than one block; each is now one block\n";
  if (summary.unknown_sex)
    out << "note: some sex codes were written as 0; pedscreen stops on them with a sex error\n";
  if (summary.minus_nine > 0)
    out << "note: " << summary.minus_nine
        << " trait values are -9; if -9 marks a missing value, add --missing -9\n";
  if (summary.written > kRecordCapacity)
    out << "note: " << summary.written << " records are more than pedscreen's "
        << kRecordCapacity
        << "; pedscreen-prep run uses pedscreen-large when it is installed\n";
}

std::string shell_quoted(const std::string& text) {
  bool plain = !text.empty();
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '_' || c == '.' || c == '-' || c == '/' || c == '+'))
      plain = false;
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string batch_command(const std::string& directory, const std::string& name,
                          const std::string& missing_code, const std::string& program) {
  std::string command = "printf '" + name + "\\n" + missing_code + "\\n\\n' | " + program;
  if (!directory.empty()) command = "cd " + shell_quoted(directory) + " && " + command;
  return command;
}

std::vector<std::string> file_name_advice(const std::string& name) {
  std::vector<std::string> advice;
  if (name.size() > report_layout::kInputFileWidth)
    advice.push_back("pedscreen reads file names of up to " +
                     std::to_string(report_layout::kInputFileWidth) +
                     " characters; choose a shorter name");
  if (name.find_first_of(" ,/'\"\\%\t") != std::string::npos)
    advice.push_back(
        "pedscreen cannot read a file name with blanks, commas, quotes or "
        "backslashes; choose a plainer name");
  return advice;
}

}  // namespace prep
