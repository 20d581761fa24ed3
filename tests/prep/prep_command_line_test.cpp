// pedscreen-prep as a user runs it: the exit statuses of its command line,
// unreadable input, and the move to pedscreen-large past pedscreen's
// capacity.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "prep/gzip_text.h"
#include "prep/prep_program_test.h"

namespace {

namespace fs = std::filesystem;

class PrepCommandLine : public PrepProgramTest {};

TEST_F(PrepCommandLine, UsageErrorsExitTwo) {
  EXPECT_EQ(prep({"--version"}), 0);
  EXPECT_EQ(console_, "pedscreen-prep 1.0.0\n");
  EXPECT_EQ(prep({"convert", "--help"}), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{},
        {"frobnicate"},
        {"convert", "x.csv"},
        {"outliers", "outlier.out"},
        {"run", "x.csv"},
        {"convert", "x.csv", "-o", "y.ped", "--format", "xls"}})
    EXPECT_EQ(prep(args), 2) << console_;
  EXPECT_EQ(prep({"chek", "x.csv"}), 2);
  EXPECT_NE(
      console_.find("pedscreen-prep: unknown command 'chek'; the commands are check, "
                    "convert, outliers, run\n"),
      std::string::npos)
      << console_;
}

TEST_F(PrepCommandLine, UnreadableInputIsNamedWithLineAndColumn) {
  using namespace std::string_literals;
  write("image.csv", "famid,id,dadid,momid,sex,h\n1,1,0,0,1,\x89PNG\x00\x1a\n"s);
  EXPECT_EQ(prep({"convert", "image.csv", "-o", "out.ped"}), 1);
  EXPECT_NE(console_.find("image.csv:2: column 15: a NUL byte"), std::string::npos)
      << console_;
  EXPECT_FALSE(fs::exists(dir_ / "out.ped"));
  EXPECT_EQ(prep({"convert", "absent.csv", "-o", "out.ped"}), 1);
  EXPECT_NE(console_.find("absent.csv: cannot open: No such file or directory"),
            std::string::npos)
      << console_;
}

// Options come before or after the file, and an option given twice takes a
// value each time; the same slip gets the same status in check and convert.
TEST_F(PrepCommandLine, OptionsInAnyOrderAndOneStatusPerSlip) {
  write("s.ped", "fam id fa mo sex h\n1 1 0 0 1 -9\n1 2 0 0 2 -99\n1 3 1 2 1 5\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"convert", "-o", "a.ped", "--missing", "-99", "s.ped"},
        {"convert", "--missing", "-9", "s.ped", "-o", "a.ped"},
        {"convert", "s.ped", "--missing", "-9", "--missing", "-99", "-o", "a.ped"},
        {"check", "--missing", "-9", "s.ped"},
        {"check", "s.ped", "--missing", "-9"}})
    EXPECT_EQ(prep(args), 0) << console_;
  EXPECT_EQ(read(dir_ / "a.ped"),
            "fam id fa mo sex h\n1 1 0 0 1 -9\n1 2 0 0 2 -9\n1 3 1 2 1 5\n");
  // One child of unknown sex, said in the singular.
  write("u.ped", "fam id fa mo sex h\n1 1 0 0 1 4\n1 2 0 0 2 3\n1 3 1 2 0 5\n");
  EXPECT_EQ(prep({"convert", "u.ped", "--unknown-sex-ok", "-o", "u2.ped"}), 0)
      << console_;
  EXPECT_NE(console_.find("note: 1 person of unknown sex who is nobody's parent was "
                          "written as sex 1"),
            std::string::npos)
      << console_;

  write("two.csv", "famid,id,dadid,momid,sex,h,w\n1,1,0,0,1,2,3\n");
  EXPECT_EQ(prep({"convert", "two.csv", "-o", "b.ped"}), 2) << console_;
  EXPECT_NE(console_.find("several trait columns"), std::string::npos) << console_;
  EXPECT_EQ(prep({"check", "two.csv"}), 2) << console_;
  EXPECT_EQ(prep({"check", "two.csv", "--trait", "w"}), 1) << console_;

  // A list option before the input takes its one value, not the input too.
  write("age.csv",
        "famid,id,dadid,momid,sex,age,h\n1,1,0,0,1,50,180\n1,2,0,0,2,48,165\n"
        "1,3,1,2,1,20,178\n1,4,1,2,2,18,166\n1,5,1,2,1,25,176\n");
  EXPECT_EQ(
      prep({"convert", "--covar", "sex,age", "age.csv", "--trait", "h", "-o", "c.ped"}),
      0)
      << console_;
  EXPECT_EQ(prep({"convert", "--covar", "sex", "--factor", "sex", "age.csv", "--trait",
                  "h", "-o", "d.ped"}),
            0)
      << console_;
}

// 30,003 records: past pedscreen's record capacity, the run screens with
// pedscreen-large's tables and extended sums, and its report is
// pedscreen-large's of the converted file.
TEST_F(PrepCommandLine, PastTheCapacityRunScreensAsPedscreenLarge) {
  std::ostringstream csv;
  csv << "FID,IID,PAT,MAT,SEX,bmi\n";
  for (int f = 1; f <= 10001; ++f)
    csv << "f" << f << ",a,0,0,M,20\nf" << f << ",b,0,0,F,21\nf" << f << ",c,a,b,F,"
        << 20 + f % 7 << ".5\n";
  write("big.csv", csv.str());
  ASSERT_EQ(prep({"run", "big.csv", "-d", "out", "--no-plot"}), 0) << console_;
  EXPECT_NE(console_.find("\nbmi              30003"), std::string::npos) << console_;
  ASSERT_EQ(prep({"convert", "big.csv", "-o", "big.ped"}), 0) << console_;
  int status = -1;
  std::string error;
  fs::create_directories(dir_ / "large");
  fs::copy_file(dir_ / "big.ped", dir_ / "large" / "pedigree.ped");
  ASSERT_TRUE(prep::run_program(PEDSCREEN_LARGE_BINARY, {}, (dir_ / "large").string(),
                                "pedigree.ped\n-9\n\n", (dir_ / "large.log").string(),
                                status, error))
      << error;
  EXPECT_EQ(read(dir_ / "out" / "bmi" / "outlier.out"),
            read(dir_ / "large" / "outlier.out"));
}

// `families` families of two parents and two children, one sib pair each;
// `offset` is added to every trait.
std::string sibships_csv(const std::string& trait, int families, double offset) {
  std::ostringstream csv;
  csv.precision(12);
  csv << "FID,IID,PAT,MAT,SEX," << trait << "\n";
  for (int f = 1; f <= families; ++f)
    csv << "f" << f << ",a,0,0,M," << offset + 20 << "\nf" << f << ",b,0,0,F,"
        << offset + 21 << "\nf" << f << ",c,a,b,F," << offset + 20 + f % 7 + 0.5 << "\nf"
        << f << ",d,a,b,M," << offset + 22 - f % 5 << "\n";
  return csv.str();
}

// A rerun replaces a trait's folder whole: a stop leaves no outlier list of
// the run before it. Results of another input are not mixed with new ones.
TEST_F(PrepCommandLine, ResultsFolderHoldsOneRunOfOneInput) {
  provide("pedscreen", PEDSCREEN_BINARY);
  write("study.csv", sibships_csv("bmi", 40, 0));
  ASSERT_EQ(prep({"run", "study.csv", "-d", "out", "--no-plot"}), 0) << console_;
  const fs::path bmi = dir_ / "out" / "bmi";
  ASSERT_TRUE(fs::exists(bmi / "outliers.txt"));
  write("out/bmi/stray.txt", "left by hand\n");
  // The same person twice: pedscreen stops on a structure error.
  write("study.csv", sibships_csv("bmi", 40, 0) + "f1,a,0,0,M,20\n");
  EXPECT_EQ(prep({"run", "study.csv", "-d", "out", "--no-plot"}), 1) << console_;
  EXPECT_TRUE(fs::exists(bmi / "errors.txt"));
  EXPECT_FALSE(fs::exists(bmi / "outliers.txt"));
  EXPECT_FALSE(fs::exists(bmi / "stray.txt"));
  EXPECT_NE(console_.find("next: bmi: mend those records, then run again: "
                          "pedscreen-prep run study.csv --no-plot -d out\n"),
            std::string::npos)
      << console_;

  write("other.csv", sibships_csv("height", 40, 0));
  EXPECT_EQ(prep({"run", "other.csv", "-d", "out", "--no-plot"}), 2) << console_;
  EXPECT_NE(console_.find("out holds the results of study.csv; choose another folder "
                          "with -d, or add --force"),
            std::string::npos)
      << console_;
  EXPECT_TRUE(fs::exists(bmi));
  EXPECT_EQ(prep({"run", "other.csv", "-d", "out", "--no-plot", "--force"}), 0)
      << console_;
  EXPECT_FALSE(fs::exists(bmi));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "height" / "outliers.txt"));
}

// Traits near 100000 with a spread of a few units: pedscreen's 4-byte sums
// of squares lose the spread, so the run screens with extended sums and says
// so beside the summary, as it says when there are few pairs.
TEST_F(PrepCommandLine, NotesThatChangeAScreenReachTheSummary) {
  provide("pedscreen", PEDSCREEN_BINARY);
  provide("pedscreen-large", PEDSCREEN_LARGE_BINARY);
  write("far.csv", sibships_csv("bmi", 40, 100000));
  ASSERT_EQ(prep({"run", "far.csv", "-d", "far", "--no-plot"}), 0) << console_;
  EXPECT_NE(console_.find("note: bmi: pedscreen's 4-byte sums put Mean "),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("; screened with pedscreen-large's extended sums\n"),
            std::string::npos)
      << console_;
  write("few.csv", sibships_csv("bmi", 12, 0));
  ASSERT_EQ(prep({"run", "few.csv", "-d", "few", "--no-plot"}), 0) << console_;
  EXPECT_NE(console_.find("note: bmi: only 12 sib pairs"), std::string::npos) << console_;
  EXPECT_EQ(console_.find("4-byte"), std::string::npos) << console_;
  // A CSV's missing value is NA or empty: fathers' -9 are screened as
  // values, and the run says so, not only its conversion's log.
  write("nine.csv", sibships_csv("bmi", 12, -29));
  ASSERT_EQ(prep({"run", "nine.csv", "-d", "nine", "--no-plot"}), 0) << console_;
  EXPECT_NE(
      console_.find("note: bmi: trait values equal to codes often used for a missing "
                    "value remain in the trait: -9 ("),
      std::string::npos)
      << console_;
}

// 40 families of two parents and three children, and 2 of two children, the
// second of which has a height 40 too tall; columns beside height: a
// constant, a lab value never measured, and an income whose variance is
// near 1.6e8, too wide for the report's column of 13 characters; wealth is
// that income plus ten million, which pedscreen's 4-byte sums misstate.
std::string figures_csv() {
  std::ostringstream csv;
  csv << "FID,IID,PAT,MAT,SEX,height,lab,crp,income,wealth\n";
  std::uint32_t state = 11;
  auto uniform = [&] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  for (int f = 1; f <= 42; ++f) {
    const int people = f <= 40 ? 5 : 4;
    for (int k = 1; k <= people; ++k) {
      double height = 170 + 10 * (uniform() - 0.5);
      if (f == 42 && k == 4) height += 40;
      const long income = static_cast<long>(45000 * (uniform() - 0.5));
      csv << "f" << f << "," << k << "," << (k > 2 ? "1,2," : "0,0,")
          << (k % 2 ? "M" : "F") << "," << std::round(height * 10) / 10 << ",3,NA,"
          << income << "," << 10000000 + income << "\n";
    }
  }
  return csv.str();
}

// What the summary's figures mean: a constant has no expected count, a trait
// without a single value is not screened and the run says so in its status,
// a variance too wide for the report's column is written whole, and a pair
// that is its sibship's only one leaves either sib to blame.
TEST_F(PrepCommandLine, FiguresMeanWhatTheySay) {
  provide("pedscreen", PEDSCREEN_BINARY);
  provide("pedscreen-large", PEDSCREEN_LARGE_BINARY);
  write("study.csv", figures_csv());
  EXPECT_EQ(prep({"run", "study.csv", "--all-traits", "-d", "out", "--no-plot"}), 1)
      << console_;
  EXPECT_NE(console_.find("\ncrp             stopped: no trait values to screen\n"),
            std::string::npos)
      << console_;
  const std::string tsv = read(dir_ / "out" / "summary.tsv");
  EXPECT_NE(tsv.find("\ncrp\tcrp\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tstopped: no trait "
                     "values to screen\t"),
            std::string::npos)
      << tsv;
  EXPECT_EQ(read(dir_ / "out" / "summary.txt"), console_);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "crp" / "outlier.out"));

  // The constant: no spread, no pair flagged, no count expected.
  EXPECT_NE(console_.find("\n    constant: every value is 3\ncrp "), std::string::npos)
      << console_;
  EXPECT_NE(tsv.find("\nlab\tlab\t208\t3.0000\t0.0000\t"), std::string::npos) << tsv;
  EXPECT_NE(tsv.find("\t0\tNA\t0\tscreened\tconstant: every value is 3"),
            std::string::npos)
      << tsv;
  const std::string page = read(dir_ / "out" / "index.html");
  EXPECT_NE(page.find("<td class=\"n\">0</td><td class=\"n\">NA</td>"),
            std::string::npos);

  // The report prints the variance as asterisks; the summary writes it
  // whole, from pedscreen's 4-byte sums, or from pedscreen-large's extended
  // ones where it screened.
  const std::string report = read(dir_ / "out" / "income" / "outlier.out");
  EXPECT_NE(report.find("     -751.3846  *************"), std::string::npos) << report;
  EXPECT_NE(console_.find("\nincome             208     -751.3846 163262608.0000   "
                          "-0.1883"),
            std::string::npos)
      << console_;
  for (const std::string wide :
       {"note: income: outlier.out prints Var as asterisks: 163262608.0000 is too wide "
        "for the report's column of 13 characters\n",
        "note: wealth: outlier.out prints Var as asterisks: 163262576.0000 is too wide "
        "for the report's column of 13 characters\n"})
    EXPECT_NE(console_.find(wide), std::string::npos) << console_;
  EXPECT_NE(console_.find("note: wealth: pedscreen's 4-byte sums put Mean"),
            std::string::npos)
      << console_;
  EXPECT_EQ(console_.find("not a finite number"), std::string::npos) << console_;
  EXPECT_EQ(tsv.find("***"), std::string::npos) << tsv;
  EXPECT_NE(tsv.find("\t-751.3846\t163262608.0000\t"), std::string::npos) << tsv;
  EXPECT_NE(page.find("<td class=\"n\">163262608.0000</td>"), std::string::npos);

  // Family 42's only pair is flagged: both sibs are listed, and either may
  // be the one in error.
  const std::string outliers = read(dir_ / "out" / "height" / "outliers.txt");
  EXPECT_NE(outliers.find("\nf42 3 168.6 4 1325 6.98 either\n"
                          "f42 4 205 3 1325 6.98 either\n"),
            std::string::npos)
      << outliers;
  EXPECT_NE(page.find("either: the flagged pair is the only pair of its sibship"),
            std::string::npos);

  // Without the empty trait every trait is screened.
  EXPECT_EQ(prep({"run", "study.csv", "--trait", "lab", "--trait", "income", "-d",
                  "screened", "--no-plot"}),
            0)
      << console_;
}

// Trait values that are not numbers are taken as missing, and N falls by
// them: the run says so per trait on the console, in summary.txt,
// summary.tsv and on the page, and convert on its console.
TEST_F(PrepCommandLine, ValuesTakenAsMissingAreSaidWhereTheUserLooks) {
  provide("pedscreen", PEDSCREEN_BINARY);
  std::istringstream rows(sibships_csv("height", 40, 150));
  std::string csv, row;
  for (int line = 1; std::getline(rows, row); ++line) {
    const std::string slip = line == 5    ? "1O2.5"
                             : line == 31 ? "<150"
                             : line == 44 ? "173.5cm"
                                          : "";
    if (!slip.empty()) row = row.substr(0, row.rfind(',') + 1) + slip;
    csv += row + ",";
    csv += (line == 1 ? std::string("bmi") : std::to_string(20 + line % 7)) + "\n";
  }
  write("slips.csv", csv);
  ASSERT_EQ(prep({"run", "slips.csv", "--all-traits", "-d", "out", "--no-plot"}), 0)
      << console_;
  const std::string said =
      "3 trait values are not numbers and are taken as missing: line 5 \"1O2.5\", line "
      "31 \"<150\", line 44 \"173.5cm\"";
  EXPECT_NE(console_.find("\nheight             157 "), std::string::npos) << console_;
  EXPECT_NE(console_.find("\nnote: height: " + said + "\n"), std::string::npos)
      << console_;
  EXPECT_EQ(console_.find("note: bmi"), std::string::npos) << console_;
  const std::string summary = read(dir_ / "out" / "summary.txt");
  EXPECT_NE(summary.find("\nnote: height: " + said + "\n"), std::string::npos) << summary;
  const std::string tsv = read(dir_ / "out" / "summary.tsv");
  EXPECT_NE(tsv.find("\tstatus\tnotes\ttaken_as_missing\nheight\theight\t157\t"),
            std::string::npos)
      << tsv;
  EXPECT_NE(tsv.find(said + "\t3\nbmi\t"), std::string::npos) << tsv;
  EXPECT_EQ(tsv.substr(tsv.size() - 3), "\t0\n") << tsv;
  const std::string page = read(dir_ / "out" / "index.html");
  EXPECT_NE(page.find("<li>3 trait values are not numbers and are taken as missing: line "
                      "5 &quot;1O2.5&quot;, line 31 &quot;&lt;150&quot;, line 44 "
                      "&quot;173.5cm&quot;</li>"),
            std::string::npos);

  ASSERT_EQ(prep({"convert", "slips.csv", "--trait", "height", "-o", "slips.ped"}), 0)
      << console_;
  EXPECT_NE(console_.find("\nnote: " + said + "\n"), std::string::npos) << console_;

  // Past the first few, the note counts the rest and names the log.
  std::string many = sibships_csv("bmi", 12, 0);
  for (const char* slip : {",20\n", ",21\n", ",21\n", ",20\n", ",21\n"})
    many.replace(many.find(slip), std::string(slip).size(), ",x\n");
  write("many.csv", many);
  ASSERT_EQ(prep({"run", "many.csv", "-d", "many", "--no-plot"}), 0) << console_;
  EXPECT_NE(console_.find("note: bmi: 5 trait values are not numbers and are taken as "
                          "missing: line 2 \"x\", line 3 \"x\", line 5 \"x\", and 2 "
                          "more; see many/bmi/convert.log\n"),
            std::string::npos)
      << console_;
}

// The run screens and draws in its own process: no other program of the
// project need be installed.
TEST_F(PrepCommandLine, RunNeedsNoOtherProgram) {
  write("one.csv", sibships_csv("h", 12, 0));
  EXPECT_EQ(prep({"run", "one.csv", "-d", "out"}), 0) << console_;
  EXPECT_TRUE(fs::exists(dir_ / "out" / "h" / "outlier.out"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "h" / "pairs.svg"));
}

// Every file that cannot be opened or written is named with the system's
// reason: the user learns what to mend, not only that something failed.
TEST_F(PrepCommandLine, FilesThatCannotBeUsedAreNamedWithTheReason) {
  provide("pedscreen", PEDSCREEN_BINARY);
  write("study.csv", sibships_csv("bmi", 40, 0));
  write("afile", "not a folder\n");
  EXPECT_EQ(prep({"run", "study.csv", "-d", "afile/sub", "--no-plot"}), 1) << console_;
  EXPECT_EQ(console_,
            "pedscreen-prep run: cannot write afile/sub/run.txt: Not a directory\n");
  // A summary that cannot be kept is said, after the rows, and the run fails.
  fs::create_directories(dir_ / "kept" / "summary.txt");
  EXPECT_EQ(prep({"run", "study.csv", "-d", "kept", "--no-plot"}), 1) << console_;
  EXPECT_NE(console_.find("pedscreen-prep run: cannot write kept/summary.txt: Is a "
                          "directory\n"),
            std::string::npos)
      << console_;
  EXPECT_NE(console_.find("\nbmi "), std::string::npos) << console_;
  EXPECT_EQ(prep({"convert", "study.csv", "-o", "afile/out.ped"}), 1) << console_;
  EXPECT_EQ(console_,
            "pedscreen-prep convert: afile/out.ped: cannot write: Not a directory\n");
  EXPECT_EQ(prep({"outliers", "absent.out", "--key", "afile"}), 1) << console_;
  EXPECT_NE(console_.find("afile: line 1: expected the header"), std::string::npos)
      << console_;
  write("k.key", "fam\tid\torig_fam\torig_id\tfile\tline\n1\t1\tA\ta\tf\t2\n");
  EXPECT_EQ(prep({"outliers", "absent.out", "--key", "k.key"}), 1) << console_;
  EXPECT_EQ(console_,
            "pedscreen-prep outliers: absent.out: cannot open: No such file or "
            "directory\n");
  EXPECT_EQ(prep({"check", "absent.csv"}), 2) << console_;
  EXPECT_EQ(console_,
            "pedscreen-prep check: absent.csv: cannot open: No such file or directory\n");
}

// Four children of unknown sex stop every trait at pedscreen's sex errors:
// the cause and its fix are said once, with the traits they stopped, and the
// fix screens them.
TEST_F(PrepCommandLine, UnknownSexStopsAreSaidOnceWithTheirFix) {
  provide("pedscreen", PEDSCREEN_BINARY);
  std::ostringstream csv;
  csv << "FID,IID,PAT,MAT,SEX,h1,h2,h3\n";
  for (int f = 1; f <= 40; ++f)
    csv << "f" << f << ",a,0,0,M,20,1,5\nf" << f << ",b,0,0,F,21,2,6\nf" << f << ",c,a,b,"
        << (f <= 4 ? "0" : "F") << "," << 20 + f % 7 << ".5," << 1 + f % 3 << ".25,"
        << 5 + f % 4 << "\nf" << f << ",d,a,b,M," << 22 - f % 5 << "," << 2 + f % 2
        << ".5," << 6 - f % 3 << ".5\n";
  write("sexes.csv", csv.str());
  EXPECT_EQ(prep({"run", "sexes.csv", "--all-traits", "-d", "out", "--no-plot"}), 1)
      << console_;
  const std::string next =
      "next: 3 traits (h1, h2, h3): 4 people of unknown sex who are nobody's parents "
      "stop the screen with a sex error; their sex does not enter it: run again with "
      "--unknown-sex-ok: pedscreen-prep run sexes.csv --unknown-sex-ok --all-traits "
      "--no-plot -d out\n";
  EXPECT_NE(console_.find(next), std::string::npos) << console_;
  EXPECT_EQ(console_.find("next:"), console_.rfind("next:")) << console_;
  EXPECT_NE(read(dir_ / "out" / "convert.log")
                .find("note: 4 sex codes were written as 0; pedscreen stops on them "
                      "with a sex error; 4 of them are nobody's parents: add "
                      "--unknown-sex-ok to screen them (their sex does not enter the "
                      "screen)\n"),
            std::string::npos);
  EXPECT_EQ(prep({"run", "sexes.csv", "--unknown-sex-ok", "--all-traits", "-d", "out",
                  "--no-plot"}),
            0)
      << console_;
  // A parent of unknown sex is no case for the option: the advice is to mend.
  write("parent.csv", sibships_csv("bmi", 40, 0) + "f1,e,0,0,0,20\nf1,g,e,b,F,21\n");
  EXPECT_EQ(prep({"run", "parent.csv", "-d", "parent", "--no-plot"}), 1) << console_;
  EXPECT_NE(console_.find("next: bmi: mend those records, then run again: "
                          "pedscreen-prep run parent.csv --no-plot -d parent\n"),
            std::string::npos)
      << console_;
}

// `-` reads the pedigree from standard input: check, convert and run give
// what they give for the same bytes in a file.
TEST_F(PrepCommandLine, StandardInputIsScreenedAsTheSameFile) {
  provide("pedscreen", PEDSCREEN_BINARY);
  const std::string study = sibships_csv("bmi", 40, 0) + "f1,x,a,b,F,31\n";
  write("study.csv", study);
  ASSERT_EQ(prep({"run", "study.csv", "-d", "file", "--no-plot"}), 0) << console_;
  const std::string from_file = console_;
  ASSERT_EQ(prep({"run", "-", "-d", "piped", "--no-plot"}, study), 0) << console_;
  EXPECT_EQ(console_, from_file);
  for (const char* result : {"outlier.out", "outliers.txt", "pedigree.ped"})
    EXPECT_EQ(read(dir_ / "piped" / "bmi" / result), read(dir_ / "file" / "bmi" / result))
        << result;
  EXPECT_NE(read(dir_ / "piped" / "run.txt").find("input\t-\n"), std::string::npos);

  ASSERT_EQ(prep({"convert", "study.csv", "-o", "a.ped"}), 0) << console_;
  ASSERT_EQ(prep({"convert", "-", "-o", "b.ped"}, study), 0) << console_;
  EXPECT_EQ(read(dir_ / "b.ped"), read(dir_ / "a.ped"));
  EXPECT_NE(console_.find("- (CSV, trait bmi): 161 records read"), std::string::npos)
      << console_;

  write("slips.ped", "fam id fa mo sex h\n1 1 0 0 1 NA\n1 2 0 0 2 3\n1 3 1 2 1 4,5\n");
  const int file_status = prep({"check", "slips.ped"});
  std::string expected = console_;
  for (std::size_t at; (at = expected.find("slips.ped")) != std::string::npos;)
    expected.replace(at, 9, "-");
  EXPECT_EQ(prep({"check", "-"}, read(dir_ / "slips.ped")), file_status);
  EXPECT_EQ(console_, expected);

  // Standard input is read once: it can be one file only.
  EXPECT_EQ(prep({"check", "-", "--pheno", "-"}, study), 2);
  EXPECT_EQ(console_,
            "pedscreen-prep check: the pedigree and the phenotype file cannot both be "
            "standard input (-)\n");
}

// A gzip file is read as the text it holds: check, convert and run give for
// family.csv.gz (and for a phenotype file compressed) what they give for the
// plain file, and a file is known as compressed by its bytes, not its name.
// One cut short or corrupt stops each command with its name and zlib's reason.
TEST_F(PrepCommandLine, GzipFileIsScreenedAsThePlainFile) {
  provide("pedscreen", PEDSCREEN_BINARY);
  const fs::path examples = PEDSCREEN_EXAMPLES;
  const std::string csv = read(examples / "family.csv");
  const std::string packed = gzip_text::compressed(csv);
  write("family.csv", csv);
  write("family.csv.gz", packed);
  // Every name of the compressed file in `text` as the plain file's.
  const auto as_plain = [](std::string text, const std::string& name,
                           const std::string& plain) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), plain);
    return text;
  };

  ASSERT_EQ(prep({"run", "family.csv", "-d", "plain", "--no-plot"}), 0) << console_;
  const std::string plain_run = console_;
  ASSERT_EQ(prep({"run", "family.csv.gz", "-d", "packed", "--no-plot"}), 0) << console_;
  EXPECT_EQ(console_, plain_run);
  for (const char* result : {"height/outlier.out", "height/outliers.txt",
                             "height/pedigree.ped", "summary.txt", "summary.tsv"})
    EXPECT_EQ(read(dir_ / "packed" / result), read(dir_ / "plain" / result)) << result;

  ASSERT_EQ(prep({"convert", "family.csv", "-o", "a.ped"}), 0) << console_;
  const std::string plain_convert = console_;
  // Named as a plain file, the compressed bytes are still read as gzip.
  write("disguised.csv", packed);
  ASSERT_EQ(prep({"convert", "disguised.csv", "-o", "b.ped"}), 0) << console_;
  EXPECT_EQ(as_plain(as_plain(console_, "disguised.csv", "family.csv"), "b.", "a."),
            plain_convert);
  EXPECT_EQ(read(dir_ / "b.ped"), read(dir_ / "a.ped"));
  EXPECT_EQ(as_plain(read(dir_ / "b.key"), "disguised.csv", "family.csv"),
            read(dir_ / "a.key"));
  // So are they on standard input.
  ASSERT_EQ(prep({"convert", "-", "-o", "piped.ped"}, packed), 0) << console_;
  EXPECT_EQ(read(dir_ / "piped.ped"), read(dir_ / "a.ped"));

  const int plain_check = prep({"check", "family.csv"});
  const std::string plain_checked = console_;
  EXPECT_EQ(prep({"check", "family.csv.gz"}), plain_check);
  EXPECT_EQ(as_plain(console_, "family.csv.gz", "family.csv"), plain_checked);

  // A .fam compressed is still a .fam, and so is its phenotype file.
  write("family.fam", read(examples / "family.fam"));
  write("family.fam.gz", gzip_text::compressed(read(examples / "family.fam")));
  write("family.pheno", read(examples / "family.pheno"));
  write("family.pheno.gz", gzip_text::compressed(read(examples / "family.pheno")));
  ASSERT_EQ(prep({"run", "family.fam", "--pheno", "family.pheno", "--trait", "height",
                  "-d", "fam", "--no-plot"}),
            0)
      << console_;
  ASSERT_EQ(prep({"run", "family.fam.gz", "--pheno", "family.pheno.gz", "--trait",
                  "height", "-d", "fam_packed", "--no-plot"}),
            0)
      << console_;
  for (const char* result : {"height/outlier.out", "height/outliers.txt", "summary.txt"})
    EXPECT_EQ(read(dir_ / "fam_packed" / result), read(dir_ / "fam" / result)) << result;
  const int fam_check = prep({"check", "family.fam"});
  const std::string fam_checked = console_;
  EXPECT_EQ(prep({"check", "family.fam.gz"}), fam_check);
  EXPECT_EQ(as_plain(console_, "family.fam.gz", "family.fam"), fam_checked);

  // Cut short, and with a first block of no type.
  write("cut.csv.gz", packed.substr(0, packed.size() * 2 / 3));
  std::string corrupt = packed;
  corrupt[10] = '\x07';
  write("bad.csv.gz", corrupt);
  EXPECT_EQ(prep({"check", "cut.csv.gz"}), 2);
  const std::string cut_short =
      "cut.csv.gz: cannot read: the gzip data is cut short (unexpected end of file)\n";
  EXPECT_EQ(console_, "pedscreen-prep check: " + cut_short);
  EXPECT_EQ(prep({"convert", "cut.csv.gz", "-o", "c.ped"}), 1);
  EXPECT_EQ(console_, "pedscreen-prep convert: " + cut_short);
  EXPECT_FALSE(fs::exists(dir_ / "c.ped"));
  EXPECT_EQ(prep({"run", "cut.csv.gz", "-d", "cut", "--no-plot"}), 1);
  EXPECT_EQ(console_, "pedscreen-prep run: " + cut_short);
  EXPECT_EQ(prep({"check", "bad.csv.gz"}), 2);
  const std::string corrupt_block =
      "bad.csv.gz: cannot read: the gzip data is corrupt (invalid block type)\n";
  EXPECT_EQ(console_, "pedscreen-prep check: " + corrupt_block);
  EXPECT_EQ(
      prep({"run", "family.fam", "--pheno", "bad.csv.gz", "-d", "badpheno", "--no-plot"}),
      1);
  EXPECT_EQ(console_, "pedscreen-prep run: " + corrupt_block);
}

}  // namespace
