// The real family studies rewritten the ways people hold them (an R data
// frame saved as CSV, a .fam with a phenotype file, a TSV in another column
// order with extra columns) must screen through pedscreen-prep run exactly
// as the clean file screens through pedscreen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "prep/child_process.h"

namespace {

namespace fs = std::filesystem;

// One row of a pedigree as six text fields, kept exactly as read so each rewriting below can print
// them back unchanged or transform them.
struct Record {
  std::string fam, id, fa, mo, sex, trait;
};

// The trait's column name from the file's header, with every row that had at least six fields.
struct Pedigree {
  std::string trait_name;
  std::vector<Record> records;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The sixth word of the header names the trait; any row with fewer than six fields is dropped, and
// fields past the sixth are ignored.
Pedigree read_clean(const fs::path& path) {
  Pedigree pedigree;
  std::istringstream lines(slurp(path));
  std::string line, name;
  std::getline(lines, line);
  std::istringstream header(line);
  for (int k = 0; k < 6; ++k) header >> name;
  pedigree.trait_name = name;
  while (std::getline(lines, line)) {
    Record r;
    std::istringstream fields(line);
    if (fields >> r.fam >> r.id >> r.fa >> r.mo >> r.sex >> r.trait)
      pedigree.records.push_back(r);
  }
  return pedigree;
}

// What a screen found: the statistics after the trait label, the three
// parameter lines, and the outliers as "FAM ID".
struct Screen {
  std::string statistics;
  std::string parameters;
  std::vector<std::string> outliers;
};

// Walks the report line by line as a small state machine: the line after the "SibCorr" header
// holds the statistics, the rows after the outlier heading run until a blank line, and each E(D2)
// or SD(D2) line joins the parameters. The name callback turns each outlier's family and id into
// the form the run under test writes, so one clean report serves as the expected result for every
// rewriting.
Screen read_screen(
    const std::string& report,
    const std::function<std::string(const std::string&, const std::string&)>& name) {
  Screen screen;
  std::istringstream lines(report);
  std::string line;
  bool outliers = false, statistics = false;
  while (std::getline(lines, line)) {
    // Checked first so that an outlier row is never taken for a statistics or parameter line.
    if (outliers) {
      if (line.empty()) {
        outliers = false;
        continue;
      }
      std::istringstream row(line);
      std::string fam, id;
      row >> fam >> id;
      screen.outliers.push_back(name(fam, id));
    } else if (line.find("IDENTIFIED AS WITHIN-FAMILY") != std::string::npos) {
      outliers = true;
    } else if (line.find("SibCorr") != std::string::npos) {
      statistics = true;
    } else if (statistics) {
      // The first 13 characters hold the trait label, which differs between runs; a line that is
      // no longer than that is kept whole.
      screen.statistics = line.size() > 13 ? line.substr(13) : line;
      statistics = false;
    } else if (line.rfind("E(D2)", 0) == 0 || line.rfind("SD(D2)", 0) == 0) {
      screen.parameters += line + "\n";
    }
  }
  return screen;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// outliers.txt without its header line: the FID IID of each outlier, the
// columns PLINK's --remove reads.
std::vector<std::string> outlier_ids(const std::string& text) {
  std::vector<std::string> ids;
  for (const std::string& line : lines_of(text)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string family, id;
    fields >> family >> id;
    ids.push_back(family + " " + id);
  }
  return ids;
}

class RealPedigreesThroughRun : public ::testing::Test {
 protected:
  // Without the shared pedigrees every test here is skipped; printf makes the skip visible in
  // plain console output.
  void SetUp() override {
    source_ = fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
    if (!fs::is_directory(source_)) {
      std::printf("skipped: no real pedigrees: ../shared/testdata/pedigrees is absent\n");
      GTEST_SKIP() << "no real pedigrees: ../shared/testdata/pedigrees is absent";
    }
    work_ = fs::temp_directory_path() / ("prep-real-" + std::to_string(::getpid()));
    fs::create_directories(work_);
    // pedscreen-prep finds pedscreen and pedscreen-plot on PATH in the build tree.
    const char* path = std::getenv("PATH");
    // pedscreen-large is built beside pedscreen.
    const std::string dirs = fs::path(PEDSCREEN_BINARY).parent_path().string() + ":" +
                             fs::path(PEDSCREEN_PLOT_BINARY).parent_path().string();
    ::setenv("PATH", (dirs + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  }
  // work_ stays empty when SetUp skipped before setting it, so nothing is removed then.
  void TearDown() override {
    std::error_code ignored;
    if (!work_.empty()) fs::remove_all(work_, ignored);
  }

  // pedscreen (or another build) on the clean file, in a folder of its own.
  std::string screen_clean(const std::string& file,
                           const std::string& program = PEDSCREEN_BINARY) {
    // Each clean file is copied as p.ped into a folder of its own; overwrite_existing lets that
    // folder be reused when a test screens the same file again.
    const fs::path folder = work_ / ("clean-" + file);
    fs::create_directories(folder);
    fs::copy_file(source_ / file, folder / "p.ped", fs::copy_options::overwrite_existing);
    int status = -1;
    std::string error;
    // Standard input answers the program's prompts in turn: the pedigree file, then -9, then an
    // empty line.
    EXPECT_TRUE(prep::run_program(program, {}, folder.string(), "p.ped\n-9\n\n",
                                  (folder / "log").string(), status, error))
        << error;
    return slurp(folder / "outlier.out");
  }

  // Runs pedscreen-prep in the work folder; its output and errors land in one log, which is
  // returned as the console.
  int prep_run(const std::vector<std::string>& args, std::string& console) {
    const fs::path log = work_ / "prep.log";
    int status = -1;
    std::string error;
    EXPECT_TRUE(prep::run_program(PEDSCREEN_PREP_BINARY, args, work_.string(), "",
                                  log.string(), status, error))
        << error;
    console = slurp(log);
    return status;
  }

  fs::path source_, work_;
};

std::string r_style_csv(const Pedigree& p) {
  std::string text =
      "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"" + p.trait_name + "\"\n";
  auto person = [](const std::string& id) {
    return id == "0" ? std::string("NA") : "\"I" + id + "\"";
  };
  for (const Record& r : p.records)
    text += "\"F" + r.fam + "\"," + person(r.id) + "," + person(r.fa) + "," +
            person(r.mo) + "," + (r.sex == "1" ? "\"M\"" : "\"F\"") + "," +
            (r.trait == "-9" ? "NA" : r.trait) + "\n";
  return text;
}

// The phenotype column holds -9 for everyone, so the trait can only come from the --pheno file.
std::string plink_fam(const Pedigree& p) {
  std::string text;
  for (const Record& r : p.records)
    text += r.fam + " " + r.id + " " + r.fa + " " + r.mo + " " + r.sex + " -9\n";
  return text;
}

// An "other" column stands before the trait, so --trait must pick the column by its name.
std::string phenotypes(const Pedigree& p) {
  std::string text = "FID IID other " + p.trait_name + "\n";
  for (const Record& r : p.records) text += r.fam + " " + r.id + " 1 " + r.trait + "\n";
  return text;
}

// Columns in an order of their own, a note field whose text holds spaces, and a trailing batch
// column; the tab separator keeps the note as one field.
std::string reordered_tsv(const Pedigree& p) {
  std::string text =
      "sex\tmother\tnote\tid\tfather\tfamily\t" + p.trait_name + "\tbatch\n";
  for (const Record& r : p.records)
    text += r.sex + "\t" + r.mo + "\tseen in 2019\t" + r.id + "\t" + r.fa + "\t" + r.fam +
            "\t" + (r.trait == "-9" ? "NA" : r.trait) + "\tb7\n";
  return text;
}

TEST_F(RealPedigreesThroughRun, EveryRewritingScreensLikeTheCleanFile) {
  struct Case {
    const char* file;
    const char* clean;  // the same records in blocks
    bool draw;          // the large studies are not drawn, to keep the test short
    // Years of birth: 4-byte sums are 1.6% off in Var, so run screens with
    // pedscreen-large's extended sums.
    bool extended = false;
  };
  // The raworder files hold the same records as their clean files, but not grouped into blocks.
  const Case cases[] = {
      {"kinship2_sampleped.ped", "kinship2_sampleped.ped", true},
      {"bluetit_tarsus.ped", "bluetit_tarsus.ped", true},
      {"minnbreast_endage_raworder.ped", "minnbreast_endage.ped", false},
      {"minnbreast_yob_raworder.ped", "minnbreast_yob.ped", false, true},
      {"minnbreast_parity.ped", "minnbreast_parity.ped", false},
  };
  const auto as_is = [](const std::string& fam, const std::string& id) {
    return fam + " " + id;
  };
  const auto lettered = [](const std::string& fam, const std::string& id) {
    return "F" + fam + " I" + id;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A study absent from the shared data is passed over, not failed.
    if (!fs::exists(source_ / c.file) || !fs::exists(source_ / c.clean)) continue;
    const Pedigree pedigree = read_clean(source_ / c.file);
    const std::string trait = pedigree.trait_name;
    // The clean file is screened with the same binary the run should choose, so the extended-sums
    // case compares like with like.
    const std::string clean_report =
        screen_clean(c.clean, c.extended ? PEDSCREEN_LARGE_BINARY : PEDSCREEN_BINARY);
    const Screen expected_as_is = read_screen(clean_report, as_is);
    const Screen expected_lettered = read_screen(clean_report, lettered);
    ASSERT_FALSE(expected_as_is.statistics.empty());

    write(work_ / "study.csv", r_style_csv(pedigree));
    write(work_ / "study.fam", plink_fam(pedigree));
    write(work_ / "study.pheno", phenotypes(pedigree));
    write(work_ / "study.tsv", reordered_tsv(pedigree));
    struct Form {
      const char* folder;
      std::vector<std::string> args;
      const Screen* expected;
    };
    const Form forms[] = {
        {"csv", {"run", "study.csv", "-d", "csv"}, &expected_lettered},
        {"fam",
         {"run", "study.fam", "--pheno", "study.pheno", "--trait", trait, "-d", "fam"},
         &expected_as_is},
        {"tsv", {"run", "study.tsv", "--trait", trait, "-d", "tsv"}, &expected_as_is},
    };
    for (const Form& form : forms) {
      SCOPED_TRACE(form.folder);
      std::vector<std::string> args = form.args;
      // Without a plot, pairs.svg must be absent, as checked below.
      if (!c.draw) args.push_back("--no-plot");
      std::string console;
      EXPECT_EQ(prep_run(args, console), 0) << console;
      // The console mentions the extended sums exactly when the case needs them, and never
      // otherwise.
      EXPECT_EQ(console.find("pedscreen-large's extended sums") != std::string::npos,
                c.extended)
          << console;
      const fs::path results = work_ / form.folder / trait;
      const std::string report = slurp(results / "outlier.out");
      // The report keeps pedscreen's own numbering, so it is read as is even for the CSV; only
      // outliers.txt carries the user's ids.
      const Screen got = read_screen(report, as_is);
      EXPECT_EQ(got.statistics, form.expected->statistics);
      EXPECT_EQ(got.parameters, form.expected->parameters);
      EXPECT_EQ(outlier_ids(slurp(results / "outliers.txt")), form.expected->outliers);
      EXPECT_EQ(fs::exists(results / "pairs.svg"), c.draw);
      if (c.draw && !form.expected->outliers.empty()) {
        // The picture names the first outlier by the file's own id.
        const std::string& first = form.expected->outliers.front();
        // The id is everything after the first space: for the CSV, "F3 I7" gives "I7".
        const std::string id = first.substr(first.find(' ') + 1);
        EXPECT_NE(slurp(results / "pairs.svg").find(id), std::string::npos) << id;
      }
      // Removing the form's folder keeps a later form or case from reading stale results.
      fs::remove_all(work_ / form.folder);
    }
  }
}

// A run that stops on structure errors names the user's own lines.
TEST_F(RealPedigreesThroughRun, StructureErrorsPointAtTheUsersLines) {
  const char* file = "minnbreast_errors.ped";
  if (!fs::exists(source_ / file)) GTEST_SKIP() << "no " << file;
  const Pedigree pedigree = read_clean(source_ / file);
  // The clean screen's error lines, which the run must reproduce exactly and in the same order.
  const std::vector<std::string> clean_errors = [&] {
    std::vector<std::string> errors;
    // A sex code other than M, F, 1 or 2 is written as 0.
    for (std::string line : lines_of(screen_clean(file)))
      if (line.rfind("Sex error", 0) == 0 || line.rfind("Person", 0) == 0) {
        if (line.find("incorrect sex code") != std::string::npos)
          line.replace(line.size() - 2, 2, " 0");
        errors.push_back(line);
      }
    return errors;
  }();
  ASSERT_FALSE(clean_errors.empty());
  write(work_ / "errors.tsv", reordered_tsv(pedigree));
  std::string console;
  // Exit status 1 marks a run that stopped on structure errors.
  EXPECT_EQ(prep_run({"run", "errors.tsv", "--trait", pedigree.trait_name, "-d", "out",
                      "--no-plot"},
                     console),
            1);
  EXPECT_NE(console.find("structure errors"), std::string::npos) << console;
  std::vector<std::string> errors;
  const auto listed = lines_of(slurp(work_ / "out" / pedigree.trait_name / "errors.txt"));
  // In errors.txt each unindented line is an error and the indented lines after it name records;
  // only the first of those is checked.
  for (std::size_t k = 0; k < listed.size(); ++k) {
    if (listed[k].rfind("    ", 0) == 0) continue;
    errors.push_back(listed[k]);
    // Each error names at least one record, by the TSV's own line: row r
    // of the table is line r + 1 of the file, below its header.
    ASSERT_LT(k + 1, listed.size());
    EXPECT_EQ(listed[k + 1].rfind("    errors.tsv:", 0), 0u) << listed[k];
    // The search for the colon starts past the indent, so it finds the colon that follows the file
    // name.
    const std::size_t colon = listed[k + 1].find(':', 4);
    // For "    errors.tsv:12: family 3 individual 7", stol reads 12 and stops at the next colon,
    // giving records.at(10); at() throws on a line outside the table, which fails the test.
    const long line = std::stol(listed[k + 1].substr(colon + 1));
    const Record& r = pedigree.records.at(line - 2);
    EXPECT_NE(listed[k + 1].find("family " + r.fam + " individual " + r.id),
              std::string::npos);
  }
  EXPECT_EQ(errors, clean_errors);
}

}  // namespace
