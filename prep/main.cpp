// The command line of pedscreen-prep: subcommands check, convert, outliers
// and run. A usage error exits with status 2, as the field's tools do.
// Options come in any order: an option given several times takes one value
// each time, so that a file name after it is never taken as a second value.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "prep/check_command.h"
#include "prep/commands.h"

namespace {

constexpr int usage_error = 2;

// One value per occurrence of the option, however many times it is given.
CLI::Option* one_value_each(CLI::Option* option) {
  // expected(1) with no extra arguments keeps an option from taking the positional words after it;
  // TakeAll keeps every occurrence's value, not just the last.
  return option->allow_extra_args(false)->expected(1)->multi_option_policy(
      CLI::MultiOptionPolicy::TakeAll);
}

void add_input_options(CLI::App& command, prep::InputChoice& source,
                       trait::TraitRequest& preparation) {
  // INPUT is positional and required; a "-" here is only resolved later, by hold_standard_input.
  command
      .add_option("INPUT", source.input,
                  "Pedigree file: pedscreen layout, CSV, TSV, "
                  "semicolon-separated or a PLINK-style .fam; - reads standard input")
      ->required();
  command
      .add_option("--format", source.format,
                  "Input form, found from the content by default")
      ->check(CLI::IsMember({"auto", "ped", "csv", "tsv", "semicolon", "fam"}));
  command.add_option(
      "--pheno", source.pheno,
      "Phenotype file beside the pedigree, in any form the pedigree may take: a header "
      "naming FID (or no family column: the ids must then be unique) and IID, then "
      "trait and covariate columns; - reads standard input");
  command.add_option(
      "--dat", source.dat,
      "A linkage program's data file naming the columns of a pedigree without a "
      "header after its first five: T trait, C covariate, A affection, M marker (two "
      "allele columns), S passed over; a missing value is x");
  // Each occurrence of --missing adds one spelling to source.missing.
  one_value_each(command.add_option(
      "--missing", source.missing,
      "A spelling of a missing trait value besides NA, N/A, NaN, NULL, '.', '-' and "
      "empty (repeatable); -9 by default in pedscreen's layout, a .fam and a phenotype "
      "file, x beside a .dat; 'no' for none"));
  command.add_option("--fam", source.columns.family, "Name of the family column");
  command.add_option("--id", source.columns.individual, "Name of the individual column");
  command.add_option("--father", source.columns.father, "Name of the father column");
  command.add_option("--mother", source.columns.mother, "Name of the mother column");
  command.add_option("--sex", source.columns.sex, "Name of the sex column");
  // delimiter(',') splits each value, so covariates may be given by repeating the option, as a
  // comma list, or both.
  one_value_each(command.add_option(
                     "--covar", preparation.covariates,
                     "Adjust the trait for these columns by least squares and screen the "
                     "residuals (repeatable or a comma list; sex is the sex column)"))
      ->delimiter(',');
  one_value_each(command.add_option(
                     "--factor", preparation.factors,
                     "Covariate columns read as categories even when they hold numbers"))
      ->delimiter(',');
  command
      .add_option("--transform", preparation.transform,
                  "log, or int (rank-based inverse normal), applied after the "
                  "adjustment (log before it)")
      ->check(CLI::IsMember({"log", "int"}));
  command.add_flag("--unknown-sex-ok", source.unknown_sex_ok,
                   "Screen people of unknown sex who are nobody's parents: their sex "
                   "does not enter the screen");
}

// A misspelt command would otherwise be told that a command is required.
bool said_unknown_command(CLI::App& app, const std::string& word) {
  // Empty words and options are left to CLI11's own message, and a word that names a subcommand
  // returns false so the parse error is reported as it is.
  if (word.empty() || word[0] == '-') return false;
  std::string names;
  // The predicate accepts every subcommand, so each one is compared with the word and named in the
  // message.
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    if (command->get_name() == word) return false;
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  std::cerr << "pedscreen-prep: unknown command '" << word << "'; the commands are "
            << names << "\nRun with --help for more information.\n";
  return true;
}

// `-` names standard input, for the pedigree or for the phenotype file: its
// bytes are read once and held, since convert and run read the input again
// for each trait. Only one of the files can come from it. False, with the
// message said, when standard input cannot serve.
bool hold_standard_input(const char* command, prep::InputChoice& source,
                         std::string& held, int& status) {
  const bool input = source.input == "-", pheno = source.pheno == "-";
  // Standard input is read only when one of the two files is named "-".
  if (!input && !pheno) return true;
  if (input && pheno) {
    std::cerr << "pedscreen-prep " << command
              << ": the pedigree and the phenotype file cannot both be standard input "
                 "(-)\n";
    status = usage_error;
    return false;
  }
  // Reads in 64 KiB pieces until end of file, retrying a read cut short by a signal (EINTR); any
  // other read error stops with status 1.
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      held.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      std::cerr << "pedscreen-prep " << command
                << ": -: cannot read standard input: " << std::strerror(errno) << "\n";
      status = 1;
      return false;
    }
  }
  (input ? source.text : source.pheno_text) = &held;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Named, so that help and errors say "pedscreen-prep" however it was started.
  CLI::App app{
      "pedscreen-prep: check, convert and screen real pedigree files with pedscreen",
      "pedscreen-prep"};
  app.set_version_flag("--version", "pedscreen-prep " PEDSCREEN_VERSION);
  // Exactly one subcommand is required; giving none is a parse error and goes through the handler
  // below.
  app.require_subcommand(1);

  CheckOptions check_options;
  CLI::App* check = app.add_subcommand("check",
                                       "Report every place where pedscreen would "
                                       "read FILE other than it is meant, or stop");
  // check takes the covariates only to know which columns are no trait.
  trait::TraitRequest check_preparation;
  // check takes the same input options as convert and run, but its preparation request is kept
  // apart and used only for its column names at the end of parsing.
  add_input_options(*check, check_options.source, check_preparation);
  check->add_option("--trait", check_options.trait,
                    "Trait column, when there are several");
  // capture_default_str lets --help show the limit's starting value.
  check
      ->add_option("--limit", check_options.limit,
                   "Messages shown per kind of problem; 0 shows them all")
      ->capture_default_str();

  prep::ConvertRequest convert_request;
  CLI::App* convert = app.add_subcommand("convert",
                                         "Write a file pedscreen reads as meant, "
                                         "and its key to the original ids");
  add_input_options(*convert, convert_request.source, convert_request.preparation);
  convert->add_option("--trait", convert_request.trait, "Trait column to write");
  convert->add_option("-o,--output", convert_request.output, "Output pedigree OUT.ped")
      ->required();

  std::string report_path, key_path;
  CLI::App* outliers = app.add_subcommand("outliers",
                                          "List a report's outliers with their "
                                          "original ids, one FID IID per line");
  outliers->add_option("REPORT", report_path, "Report written by pedscreen (outlier.out)")
      ->required();
  outliers->add_option("--key", key_path, "Key written by convert beside the pedigree")
      ->required();

  prep::RunRequest run_request;
  CLI::App* run = app.add_subcommand("run",
                                     "Convert, screen each trait with pedscreen and "
                                     "draw its pairs");
  add_input_options(*run, run_request.source, run_request.preparation);
  // Only run takes --trait more than once; check and convert take a single trait.
  one_value_each(run->add_option("--trait", run_request.traits,
                                 "Trait column to screen (repeatable)"));
  run->add_flag("--all-traits", run_request.all_traits, "Screen every trait column");
  bool no_plot = false;
  run->add_flag("--no-plot", no_plot, "Do not draw pairs.svg");
  run->add_option("-d,--dir", run_request.directory, "Directory for the results")
      ->required();
  run->add_flag("--force", run_request.force,
                "Replace the results of another input in the directory");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Only a failed parse whose first word is not a command gets the custom message; --help and
    // --version end with exit code 0 and go to app.exit.
    if (e.get_exit_code() != 0 && argc > 1 && said_unknown_command(app, argv[1]))
      return usage_error;
    const int status = app.exit(e);
    // app.exit prints the help, the version or the error; any non-zero status it gives is turned
    // into usage_error.
    return status == 0 ? 0 : usage_error;
  }

  // The columns named for covariates and factors are handed to check as columns that are no trait.
  check_options.source.not_traits = check_preparation.columns();
  // Declared here so that the held bytes live until the command returns, since source.text or
  // pheno_text points at them.
  std::string standard_input;  // the bytes of a file named `-`
  int status = 0;
  if (*check) {
    if (!hold_standard_input("check", check_options.source, standard_input, status))
      return status;
    return run_check(check_options, std::cout, std::cerr);
  }
  if (*convert) {
    if (!hold_standard_input("convert", convert_request.source, standard_input, status))
      return status;
    return prep::run_convert(convert_request, std::cout, std::cerr);
  }
  // outliers reads a report and a key by path, so standard input plays no part.
  if (*outliers) return prep::run_outliers(report_path, key_path, std::cout, std::cerr);
  // Reaching this line means run was the subcommand, since exactly one is required and the others
  // have returned.
  if (!hold_standard_input("run", run_request.source, standard_input, status))
    return status;
  run_request.draw = !no_plot;
  // Rebuilds the command line for run_request.command: the program is always named pedscreen-prep,
  // and an empty word or one holding a blank, tab, quote, backslash, $ or backtick is put in
  // single quotes; e.g. the argument `my data.csv` becomes 'my data.csv'.
  for (int a = 0; a < argc; ++a) {
    const std::string word = a == 0 ? "pedscreen-prep" : argv[a];
    const bool plain =
        !word.empty() && word.find_first_of(" \t'\"\\$`") == std::string::npos;
    run_request.command += (a > 0 ? " " : "") + (plain ? word : "'" + word + "'");
  }
  return prep::run_screen(run_request, argc > 0 ? argv[0] : "", std::cout, std::cerr);
}
