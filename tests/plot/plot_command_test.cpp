/*
 * Tests run_plot, the pedscreen-plot command, on report texts built by the fixture helpers. Each
 * test works in its own temporary folder, and run clears the captured stdout and stderr before
 * every call. On success the command prints one summary line and writes an SVG equal to render_svg
 * of the parsed report. On failure it prints one "pedscreen-plot: " message to stderr, nothing to
 * stdout, and leaves no SVG behind. Usage errors return 2, and read or write failures return 1.
 */
#include "plot/plot_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plot/report_fixture.h"
#include "outlier_report/report_reader.h"
#include "plot/svg_plot.h"

namespace plot {
namespace {

namespace fs = std::filesystem;

class PlotCommand : public ::testing::Test {
 protected:
  // The folder is named after the test and emptied first, so files left by another test or an
  // earlier run cannot satisfy the exists checks.
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("pedscreen_plot_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The file is written in binary mode so that the bytes reach the reader exactly as given, with
  // no newline translation.
  std::string write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  int run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return run_plot(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(PlotCommand, WritesTheSvgAndOneSummaryLine) {
  const std::string text = plot_test::report_text(plot_test::fixture_with_outliers());
  const auto report = write("outlier.out", text);
  const auto svg = (dir_ / "pairs.svg").string();
  ASSERT_EQ(run({report, svg}), 0) << err_.str();
  EXPECT_EQ(out_.str(), svg + ": 4 pairs, 2 flagged, 2 outliers\n");
  EXPECT_EQ(err_.str(), "");
  // With no options, the file must match render_svg of the same text exactly, so the command adds
  // nothing of its own to the picture.
  EXPECT_EQ(contents(svg), render_svg(plot_test::parse(text).report));

  const auto empty =
      write("empty.out", plot_test::report_text(plot_test::fixture_without_pairs()));
  // A report without pairs is not an error; its summary counts all three as zero.
  ASSERT_EQ(run({empty, svg}), 0) << err_.str();
  EXPECT_EQ(out_.str(), svg + ": 0 pairs, 0 flagged, 0 outliers\n");
}

TEST_F(PlotCommand, FailsWithAMessageAndNoOutput) {
  const auto good =
      write("outlier.out", plot_test::report_text(plot_test::fixture_with_outliers()));
  // This report has the header lines followed by a pedigree structure error in place of the
  // statistics and pair table.
  const auto stopped =
      write("stopped.out", plot_test::header_lines({}) +
                               "Sex error: Person   1234 has incorrect sex code  3\n");
  const auto bad_key = write("key.tsv", "fam\tid\torig_fam\torig_id\tfile\tline\n1\t2\n");
  const auto binary = write("binary.out", std::string("\x7f"
                                                      "ELF\0\0\n\xff\xfe",
                                                      9));
  const std::string full = plot_test::report_text(plot_test::fixture_with_outliers());
  // The text is cut before the expected-value line, so the report ends before its pair table.
  const auto truncated = write("truncated.out", full.substr(0, full.find(" EXPECTED")));
  const auto svg = (dir_ / "pairs.svg").string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {"no arguments", {}, 2, "REPORT is required"},
      {"unknown option", {"--colour", "red", good, svg}, 2, "not expected"},
      {"option without value", {good, svg, "--title"}, 2, "--title: 1 required"},
      {"key without name", {"--key=", good, svg}, 2, "--key needs a file name"},
      {"missing key",
       {"--key", (dir_ / "none.tsv").string(), good, svg},
       1,
       "bad key file " + (dir_ / "none.tsv").string() + ": "},
      {"bad key",
       {"--key", bad_key, good, svg},
       1,
       "bad key file " + bad_key + ": line 2: expected 6"},
      {"binary report", {binary, svg}, 1, binary + ": line 1: not a pedscreen report"},
      {"truncated report",
       {truncated, svg},
       1,
       truncated + ": ends before the pair table"},
      {"one argument", {good}, 2, "SVG is required"},
      {"three arguments", {good, svg, svg}, 2, "not expected"},
      {"empty name", {good, ""}, 2, "REPORT and SVG must be named"},
      {"missing report",
       {(dir_ / "none.out").string(), svg},
       1,
       "cannot read " + (dir_ / "none.out").string()},
      {"directory as report", {dir_.string(), svg}, 1, "cannot read "},
      {"report without pairs",
       {stopped, svg},
       1,
       stopped + ": lists pedigree structure errors"},
      {"no such directory",
       {good, (dir_ / "no" / "pairs.svg").string()},
       1,
       "cannot write "},
      {"directory as output", {good, dir_.string()}, 1, "cannot write "},
  };
  // No case ever succeeds, so the SVG path must still be absent after each one: a failure leaves
  // no partial file.
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args), c.status) << c.what;
    EXPECT_EQ(out_.str(), "") << c.what;
    EXPECT_TRUE(err_.str().starts_with("pedscreen-plot: "))
        << c.what << ": " << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos)
        << c.what << ": " << err_.str();
    EXPECT_FALSE(fs::exists(svg)) << c.what;
  }
}

TEST_F(PlotCommand, KeyAndTitleMayStandAnywhere) {
  const auto report =
      write("outlier.out", plot_test::report_text(plot_test::fixture_with_outliers()));
  const auto key = write(
      "key.tsv",
      "fam\tid\torig_fam\torig_id\tfile\tline\n3\t7\tF3\tP7\ta.csv\t2\n3\t8\tF3\tP8\ta.csv\t3\n");
  const auto svg = (dir_ / "pairs.svg").string();
  // Options may come before, between or after the two file names, in both the "--title value" and
  // "--key=value" forms.
  ASSERT_EQ(run({report, "--title", "Batch 2", svg, "--key=" + key}), 0) << err_.str();
  EXPECT_EQ(out_.str(), svg + ": 4 pairs, 2 flagged, 2 outliers\n");
  const std::string picture = contents(svg);
  EXPECT_NE(picture.find(">Batch 2</text>"), std::string::npos);
  // Pair fam 3, ids 7 and 8, is flagged (144 is above 93.39), and its label joins the two original
  // ids with the original family in parentheses.
  EXPECT_NE(picture.find(">P7, P8 (F3)</text>"), std::string::npos);
  // pedscreen-prep run names the user's file, not the converted one, and the
  // trait's whole name, where the report keeps 13 characters.
  ASSERT_EQ(run({"--input", "family.csv, trait height", report, svg, "--trait",
                 "age_at_end_res_int"}),
            0)
      << err_.str();
  // --input replaces the input named in the report with the caller's own text, and --trait
  // replaces the trait name, which the report cuts to 13 characters.
  EXPECT_NE(contents(svg).find("pedscreen report on family.csv, trait height, "),
            std::string::npos);
  EXPECT_NE(contents(svg).find(">age_at_end_res_int: 4 pairs, 2 flagged, 2 outliers<"),
            std::string::npos);
  // After "--" a name that begins with a dash is a file.
  const auto dashed = (dir_ / "-pairs.svg").string();
  // After "--", an argument that begins with a dash is a file name, not an option.
  ASSERT_EQ(run({"--", report, dashed}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(dashed));
}

TEST_F(PlotCommand, FullDeviceIsReportedAndLeftInPlace) {
  const fs::path full = "/dev/full";
  // Systems without /dev/full skip this test instead of failing it.
  if (!fs::exists(full)) GTEST_SKIP() << "no full device";
  const auto good =
      write("outlier.out", plot_test::report_text(plot_test::fixture_with_outliers()));
  // Every write to /dev/full fails, so the error appears only when the SVG is written. The command
  // still returns 1, and its cleanup must not remove the device.
  EXPECT_EQ(run({good, full.string()}), 1);
  EXPECT_NE(err_.str().find("cannot write /dev/full: "), std::string::npos) << err_.str();
  EXPECT_TRUE(fs::exists(full));
}

TEST_F(PlotCommand, HelpAndVersion) {
  // Help and version both go to stdout with status 0.
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.str().find("Usage: pedscreen-plot [OPTIONS] REPORT SVG"),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_TRUE(out_.str().starts_with("pedscreen-plot ")) << out_.str();
}

}  // namespace
}  // namespace plot
