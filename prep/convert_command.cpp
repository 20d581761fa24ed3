// pedscreen-prep convert: writes the converted pedigree and its key, the
// totals, and the command that screens the result with pedscreen, or with
// pedscreen-large past pedscreen's capacity.
#include <filesystem>

#include "prep/commands.h"
#include "prep/convert/pedigree_conversion.h"
#include "prep/read/findings.h"
#include "prep/run_advice.h"

namespace prep {

int run_convert(const ConvertRequest& request, std::ostream& out, std::ostream& err) {
  // The key's path comes from the output's name: OUT.ped gives OUT.key, any other name gets ".key"
  // added.
  ConversionJob job{request.source, request.preparation, request.trait, request.output,
                    key_path_for(request.output)};
  ConversionSummary summary;
  std::string error;
  // Each message of the conversion goes to err as a line when it arrives, so the drops and
  // warnings come before the totals.
  const auto say = [&err](const ConversionMessage& message) {
    err << message_line(message) << "\n";
  };
  if (!convert_pedigree(job, summary, say, error)) {
    err << "pedscreen-prep convert: " << error << "\n";
    // A conversion that marks its failure as a usage error exits 2, as a command-line mistake
    // does; any other failure exits 1.
    return summary.usage_error ? 2 : 1;
  }
  out << conversion_totals(summary, job);
  if (!summary.prepared.description.empty())
    out << "trait written as " << summary.prepared.name << ": "
        << summary.prepared.description << "\n"
        << (summary.prepared.adjusted ? trait::adjustment_table(summary.prepared) : "");
  if (summary.sex_filled > 0)
    out << "note: " << summary.sex_filled
        << (summary.sex_filled == 1
                ? " person of unknown sex who is nobody's parent was written as sex 1 "
                  "(--unknown-sex-ok); that sex does not enter the screen\n"
                : " people of unknown sex who are nobody's parents were written as sex 1 "
                  "(--unknown-sex-ok); their sex does not enter the screen\n");
  if (!summary.common_codes.empty())
    err << "pedscreen-prep convert: warning: "
        << describe(
               Finding{FindingKind::common_missing_code, 0, 0, 0, summary.common_codes})
        << "\n";
  // Tested after the totals are written, so a file whose every record was dropped still shows its
  // counts before the status 1.
  if (summary.written == 0) {
    err << "pedscreen-prep convert: " << request.source.input << ": no record to write\n";
    return 1;
  }
  const std::filesystem::path output(request.output);
  // Past kRecordCapacity written records the suggested command names pedscreen-large instead of
  // pedscreen.
  const bool large = summary.written > kRecordCapacity;
  out << "run: "
      << batch_command(output.parent_path().string(), output.filename().string(),
                       summary.missing_code, large ? "pedscreen-large" : "pedscreen")
      << "\n";
  for (const std::string& advice : file_name_advice(output.filename().string()))
    out << "note: " << advice << "\n";
  return 0;
}

}  // namespace prep
