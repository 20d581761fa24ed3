/*
 * Parses the command line with CLI11, then reads the report and the optional key and writes the
 * picture. The report is read once as a stream, each pair row going straight into a PairCollector;
 * only then is the key read, filtered to the individuals the collector may name, so both stay
 * small. Wrong arguments return 2, unreadable or unwritable files 1.
 */
#include "plot/plot_command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "outlier_report/report_reader.h"
#include "plot/file_text.h"
#include "plot/id_key.h"
#include "plot/pair_collection.h"
#include "plot/svg_plot.h"

namespace plot {
namespace {

// A usage error exits with status 2, as pedscreen-prep's do.
constexpr int kUsageError = 2;

struct Arguments {
  std::string title, key, input, trait, report, svg;
};

// The command line, laid out like pedscreen-prep's: options may stand
// anywhere, and "--" ends them.
void describe_arguments(CLI::App& app, Arguments& arguments) {
  app.set_version_flag("--version", "pedscreen-plot " PEDSCREEN_VERSION);
  app.add_option("--title", arguments.title,
                 "The title of the picture (default: the trait and its counts)");
  app.add_option("--key", arguments.key,
                 "The key file of pedscreen-prep: name pairs and outliers by their "
                 "original ids");
  app.add_option("--input", arguments.input,
                 "The file the report was made from, named in the subtitle instead of "
                 "the report's INPUT FILE");
  app.add_option("--trait", arguments.trait,
                 "The trait's name in the title instead of the report's, which pedscreen "
                 "cuts to 13 characters");
  app.add_option("REPORT", arguments.report, "The report of pedscreen (outlier.out)")
      ->required();
  app.add_option("SVG", arguments.svg, "The picture to write")->required();
}

int draw(const Arguments& arguments, bool has_key, std::ostream& out, std::ostream& err) {
  std::string error;
  std::ifstream in(arguments.report, std::ios::binary);
  std::error_code ignored;
  // A directory can open as a stream without error, so it is caught apart and reported as EISDIR;
  // the error_code overload keeps is_directory from throwing.
  if (!in || std::filesystem::is_directory(arguments.report, ignored)) {
    err << "pedscreen-plot: cannot read " << arguments.report << ": "
        << (in ? std::strerror(EISDIR) : std::strerror(errno)) << "\n";
    return 1;
  }
  // The pairs are gathered as they are read, and the key keeps only the
  // people the picture names: a report of a million pairs stays small.
  Report report;
  PairCollector pairs;
  if (!outlier_report::read_report_stream(in, report, error, [&](const PairRow& row) {
        // Each row is judged against report.threshold as the reader has filled it in when the row
        // arrives.
        pairs.add(row, report.threshold);
      })) {
    err << "pedscreen-plot: " << arguments.report << ": " << error << "\n";
    return 1;
  }
  IdKey key;
  PlotOptions options;
  options.title = arguments.title;
  options.input = arguments.input;
  options.trait = arguments.trait;
  if (has_key) {
    // The filter needs every row added, so the key can only be read after the report.
    const KeyFilter wanted = pairs.named_individuals(report);
    if (!read_id_key_file(arguments.key, key, error, &wanted)) {
      err << "pedscreen-plot: bad key file " << error << "\n";
      return 1;
    }
    options.key = &key;
  }
  // Read while the collector still holds its pairs: finish() moves them out.
  const PlotCounts counts = pairs.counts(report);
  if (!write_file_text(arguments.svg, render_svg(report, pairs, options), error)) {
    err << "pedscreen-plot: cannot write " << arguments.svg << ": " << error << "\n";
    return 1;
  }
  out << arguments.svg << ": " << describe(counts) << "\n";
  return 0;
}

// "--key=" or "--key ''" names no file; the parser would take the next
// argument as the key instead.
bool names_an_empty_key(const std::vector<std::string>& args) {
  // Scans only the arguments before "--"; e.g. "--key" followed by "" is caught here and refused
  // with status 2.
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i)
    if (args[i] == "--key=" ||
        (args[i] == "--key" && i + 1 < args.size() && args[i + 1].empty()))
      return true;
  return false;
}

}  // namespace

int run_plot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (names_an_empty_key(args)) {
    err << "pedscreen-plot: --key needs a file name\n";
    return kUsageError;
  }
  CLI::App app{"pedscreen-plot: draw a pedscreen report's sib pairs as one SVG file",
               "pedscreen-plot"};
  Arguments arguments;
  describe_arguments(app, arguments);
  // CLI11's vector form of parse takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    std::ostringstream message;
    // Help and version give status 0 with their text in out; other errors get the program's prefix
    // and, unless the message already points to --help, a hint to it.
    const int status = app.exit(e, out, message);
    if (status == 0) return 0;
    err << "pedscreen-plot: " << message.str();
    if (message.str().find("--help") == std::string::npos)
      err << "Run with --help for more information.\n";
    return kUsageError;
  }
  // Required positionals may still be given as empty strings, which parsing accepts.
  if (arguments.report.empty() || arguments.svg.empty()) {
    err << "pedscreen-plot: REPORT and SVG must be named\n";
    return kUsageError;
  }
  return draw(arguments, app.count("--key") > 0, out, err);
}

}  // namespace plot
