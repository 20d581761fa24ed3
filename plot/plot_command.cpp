#include "plot/plot_command.h"

#include "plot/file_text.h"
#include "plot/id_key.h"
#include "plot/report_reader.h"
#include "plot/svg_plot.h"

namespace plot {
namespace {

constexpr std::string_view kUsage =
    "usage: pedscreen-plot [--title TEXT] [--key KEY] OUTLIER.OUT PLOT.SVG\n"
    "  --title TEXT  the title of the picture (default: the trait and its counts)\n"
    "  --key KEY     the key file of pedscreen-prep: name pairs and outliers by their original ids\n";

struct Arguments {
  std::string title, key, report, svg;
  bool has_key = false;
};

// Options may stand anywhere; "--" ends them. Returns false with `error` set.
bool parse_arguments(const std::vector<std::string>& args, Arguments& parsed,
                     std::string& error) {
  std::vector<std::string> positional;
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
      positional.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    std::string name = arg, value;
    const bool inline_value = arg.find('=') != std::string::npos;
    if (inline_value)
      name = arg.substr(0, arg.find('=')), value = arg.substr(arg.find('=') + 1);
    if (name != "--title" && name != "--key")
      return error = "unknown option " + name, false;
    if (!inline_value) {
      if (i + 1 == args.size()) return error = name + " needs a value", false;
      value = args[++i];
    }
    if (name == "--title") {
      parsed.title = value;
    } else {
      if (value.empty()) return error = "--key needs a file name", false;
      parsed.key = value;
      parsed.has_key = true;
    }
  }
  if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) {
    return error = "expected two arguments, the report and the SVG file to write", false;
  }
  parsed.report = positional[0];
  parsed.svg = positional[1];
  return true;
}

}  // namespace

int run_plot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << "pedscreen-plot " PEDSCREEN_VERSION "\n";
    return 0;
  }
  Arguments arguments;
  std::string error;
  if (!parse_arguments(args, arguments, error)) {
    err << "pedscreen-plot: " << error << "\n" << kUsage;
    return 2;
  }

  std::string text;
  if (!read_file_text(arguments.report, text, error)) {
    err << "pedscreen-plot: cannot read " << arguments.report << ": " << error << "\n";
    return 1;
  }
  Report report;
  if (!read_report(text, report, error)) {
    err << "pedscreen-plot: " << arguments.report << ": " << error << "\n";
    return 1;
  }
  IdKey key;
  PlotOptions options;
  options.title = arguments.title;
  if (arguments.has_key) {
    if (!read_id_key_file(arguments.key, key, error)) {
      err << "pedscreen-plot: bad key file " << error << "\n";
      return 1;
    }
    options.key = &key;
  }
  if (!write_file_text(arguments.svg, render_svg(report, options), error)) {
    err << "pedscreen-plot: cannot write " << arguments.svg << ": " << error << "\n";
    return 1;
  }
  out << arguments.svg << ": " << describe(count_pairs(report)) << "\n";
  return 0;
}

}  // namespace plot
