// pedscreen-prep run and convert with a trait prepared before the screen:
// what an adjusted run leaves in DIR, and input it cannot prepare, which
// stops with a message that names the column or line and leaves nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "prep/child_process.h"
#include "prep/run/screen_run.h"

namespace {

namespace fs = std::filesystem;

class TraitRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("prep-trait-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "bin");
    for (const char* program : {PEDSCREEN_BINARY, PEDSCREEN_PLOT_BINARY})
      fs::create_symlink(program, dir_ / "bin" / fs::path(program).filename());
    write_study();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // 40 families of two parents and four children: men 13 taller, height
  // falling with age, one child 30 too short. Beside them, columns that
  // cannot be fitted or read: a constant, a multiple of age, a lab with one
  // record of its own, a weight with a typing slip, a score with a zero.
  void write_study() {
    std::ostringstream csv;
    csv << "famid,id,dadid,momid,sex,age,height,score,rare,batch,age_months,lab,weight,x1,"
           "x2\n";
    std::uint32_t state = 7;
    auto uniform = [&] {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) / 16777216.0;
    };
    int line = 1;
    for (int f = 1; f <= 40; ++f) {
      const double family = 6 * (uniform() - 0.5);
      for (int k = 1; k <= 6; ++k) {
        ++line;
        const bool male = k == 1 || (k > 2 && uniform() < 0.5);
        const int age = k <= 2 ? 60 + static_cast<int>(10 * uniform())
                               : 20 + static_cast<int>(10 * uniform());
        double height = 163 + (male ? 13 : 0) - 0.1 * age + (k > 2 ? family : 0) +
                        8 * (uniform() - 0.5);
        if (f == 9 && k == 4) height -= 30;
        csv << "F" << f << ",P" << f << "-" << k << ",";
        if (k > 2)
          csv << "P" << f << "-1,P" << f << "-2,";
        else
          csv << "NA,NA,";
        csv << (male ? "M" : "F") << "," << age << "," << std::round(height * 10) / 10
            << "," << (line == 30 ? 0 : 1 + k) << ","
            << (f <= 1 && k <= 3 ? std::to_string(k) : "NA") << ",B1," << age * 12 << ","
            << (line == 50 ? "lab-x"
                : k % 2    ? "lab-a"
                           : "lab-b")
            << "," << (line == 77 ? "12a" : std::to_string(50 + k)) << "," << uniform()
            << "," << uniform() << "\n";
      }
    }
    std::ofstream(dir_ / "study.csv") << csv.str();
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int prep(const std::vector<std::string>& args) {
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "/usr/bin:/bin";
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    int status = -1;
    std::string error;
    EXPECT_TRUE(prep::run_program(PEDSCREEN_PREP_BINARY, args, dir_.string(), "",
                                  (dir_ / "console").string(), status, error))
        << error;
    ::setenv("PATH", saved.c_str(), 1);
    console_ = read(dir_ / "console");
    return status;
  }

  fs::path dir_;
  std::string console_;
};

TEST_F(TraitRun, AnAdjustedRunNamesWhatWasScreened) {
  ASSERT_EQ(prep({"run", "study.csv", "--trait", "height", "--covar", "sex,age",
                  "--transform", "int", "-d", "out"}),
            0)
      << console_;
  const fs::path folder = dir_ / "out" / "height";
  // The converted pedigree stands at the top, beside the key every trait
  // shares.
  const std::string pedigree = read(dir_ / "out" / "pedigree.ped");
  EXPECT_EQ(pedigree.substr(0, pedigree.find('\n')), "fam id fa mo sex height_res_int");
  EXPECT_NE(console_.find("height_res_int"), std::string::npos) << console_;
  EXPECT_NE(console_.find("adjusted for sex, age (R² 0."), std::string::npos) << console_;
  EXPECT_NE(console_.find("expected by chance"), std::string::npos) << console_;

  const std::string adjustment = read(folder / "adjustment.tsv");
  EXPECT_EQ(adjustment.rfind("term\testimate\tstandard_error\tt\n(intercept)\t", 0), 0u)
      << adjustment;
  EXPECT_NE(adjustment.find("\nsex=2\t-1"), std::string::npos) << adjustment;
  EXPECT_NE(adjustment.find("# n\t240\n"), std::string::npos) << adjustment;

  // FID IID first for PLINK, the planted child among them with its sib.
  const std::string outliers = read(folder / "outliers.txt");
  EXPECT_EQ(outliers.rfind("#FID IID height_res_int sib D2 D2/threshold which_sib\n", 0),
            0u)
      << outliers;
  EXPECT_NE(outliers.find("\nF9 P9-4 -"), std::string::npos) << outliers;

  const std::string summary = read(dir_ / "out" / "summary.tsv");
  EXPECT_EQ(
      summary.rfind(
          "trait\tscreened\tN\tMean\tVar\tSibCorr\tpairs\tflagged\texpected"
          "\toutliers\tstatus\tnotes\ttaken_as_missing\nheight\theight_res_int\t240\t",
          0),
      0u)
      << summary;
  const std::string page = read(dir_ / "out" / "index.html");
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("sex=2"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// The run's library writes nothing itself: what it says as a trait goes
// reaches the program's writer, and the summary and the reason of a stop
// come back as values for the program to print.
TEST_F(TraitRun, TheRunSaysEverythingThroughItsCaller) {
  fs::create_directories(dir_ / "bare");  // no program of the project on the PATH
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "/usr/bin:/bin";
  ::setenv("PATH", (dir_ / "bare").c_str(), 1);
  prep::RunRequest request;
  request.source.input = (dir_ / "study.csv").string();
  request.traits = {"height"};
  request.directory = (dir_ / "out").string();
  std::vector<std::string> said, progress_text;
  prep::RunProgress progress(
      false, [&](const std::string& text) { progress_text.push_back(text); });
  const auto say = [&said](const std::string& line) { said.push_back(line); };
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const prep::RunOutcome screened = prep::screen_run(request, progress, say);
  request.preparation.covariates = {"nosuch"};
  request.directory = (dir_ / "stopped").string();
  const prep::RunOutcome stopped = prep::screen_run(request, progress, say);
  const std::string printed =
      ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
  ::setenv("PATH", saved.c_str(), 1);

  EXPECT_EQ(printed, "");
  EXPECT_TRUE(progress_text.empty());
  // The picture is drawn in the run's own process: no program is needed.
  EXPECT_EQ(said, std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(dir_ / "out" / "height" / "pairs.svg"));
  EXPECT_EQ(screened.status, 0) << screened.stop;
  EXPECT_EQ(screened.stop, "");
  ASSERT_EQ(screened.results.size(), 1u);
  EXPECT_TRUE(screened.results[0].finished) << screened.results[0].reason;
  EXPECT_EQ(screened.summary, read(dir_ / "out" / "summary.txt"));
  EXPECT_EQ(screened.summary.rfind("trait ", 0), 0u) << screened.summary;

  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.stop.find("study.csv: "), std::string::npos) << stopped.stop;
  EXPECT_NE(stopped.stop.find("nosuch"), std::string::npos) << stopped.stop;
  EXPECT_EQ(stopped.summary, "");
  EXPECT_FALSE(fs::exists(dir_ / "stopped"));
}

TEST_F(TraitRun, InputThatCannotBePreparedStopsAndLeavesNothing) {
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--covar", "batch"}, "height: study.csv: covariate batch is constant"},
      {{"--covar", "age,age_months"}, "age and age_months are collinear"},
      {{"--covar", "lab"}, "covariate lab: level lab-x has a single record (line 50)"},
      {{"--covar", "bmi"}, "no covariate column named 'bmi'"},
      {{"--covar", "sex", "--covar", "weight"},
       "covariate weight, line 77: '12a' is not a number"},
      {{"--transform", "log", "--trait", "score"}, "line 30 holds 0"},
      {{"--covar", "age,x1,x2", "--trait", "rare"},
       "3 records have the trait and every covariate, too few to fit 4 terms"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", "study.csv", "-d", "out"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (args.back() != "score" && args.back() != "rare")
      args.insert(args.end(), {"--trait", "height"});
    EXPECT_EQ(prep(args), 1) << c.message;
    EXPECT_NE(console_.find(c.message), std::string::npos) << console_;
    EXPECT_FALSE(fs::exists(dir_ / "out")) << c.message;
  }
  // convert writes neither the pedigree nor its key.
  EXPECT_EQ(prep({"convert", "study.csv", "--trait", "height", "--covar", "batch", "-o",
                  "out.ped"}),
            1);
  EXPECT_NE(console_.find("covariate batch is constant"), std::string::npos) << console_;
  EXPECT_FALSE(fs::exists(dir_ / "out.ped") || fs::exists(dir_ / "out.key"));
  // A folder the user had keeps what it held.
  fs::create_directories(dir_ / "kept");
  std::ofstream(dir_ / "kept" / "notes.txt") << "mine\n";
  EXPECT_EQ(
      prep({"run", "study.csv", "--trait", "height", "--covar", "batch", "-d", "kept"}),
      1);
  EXPECT_EQ(read(dir_ / "kept" / "notes.txt"), "mine\n");
  EXPECT_FALSE(fs::exists(dir_ / "kept" / "height"));
}

}  // namespace

// The pages of the real studies, each with its picture, outliers and
// check, stay small: together under 2 MB.
TEST_F(TraitRun, TheRealStudiesPagesTogetherStayUnderTwoMegabytes) {
  const fs::path source = fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
  if (!fs::is_directory(source))
    GTEST_SKIP() << "no real pedigrees: ../shared/testdata/pedigrees is absent";
  std::uintmax_t bytes = 0;
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.path().extension() != ".ped") continue;
    const std::string folder = "real-" + entry.path().stem().string();
    prep({"run", entry.path().string(), "--missing", "-9", "-d", folder});
    ASSERT_TRUE(fs::exists(dir_ / folder / "index.html")) << console_;
    bytes += fs::file_size(dir_ / folder / "index.html");
    ++pages;
  }
  EXPECT_GE(pages, 10);
  EXPECT_LT(bytes, 2'000'000u);
}
