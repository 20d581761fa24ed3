// A pedigree and its phenotype file as a study keeps them: the pedigree in
// any form the reader knows, the phenotype file a CSV, a TSV, blanks or
// semicolons, matched on FID and IID or on the individual id alone; or the
// linkage programs' pedigree without a header, named by its .dat. Each
// screens as the same records written in one file, their other columns
// serve as covariates, and ids that name two people stop with the fix.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prep/prep_program_test.h"

namespace {

namespace fs = std::filesystem;

class PhenotypeJoin : public PrepProgramTest {
 protected:
  void SetUp() override {
    PrepProgramTest::SetUp();
    provide("pedscreen", PEDSCREEN_BINARY);
    write_study();
  }
  bool said(const std::string& line) const {
    return console_.find(line) != std::string::npos;
  }

  // 30 families of two parents and three children, ids unique in the
  // study; one child's bmi 12 off, one child without a bmi. The same
  // records are kept as one CSV (study.csv) and as the pedigree
  // (pedigree.csv) and the rows of its phenotype file.
  struct Row {
    std::string fam, id, fa, mo, sex, endage, bmi;
  };
  void write_study() {
    std::uint32_t state = 11;
    auto uniform = [&] {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) / 16777216.0;
    };
    for (int f = 1; f <= 30; ++f) {
      const double family = 4 * (uniform() - 0.5);
      for (int k = 1; k <= 5; ++k) {
        Row r;
        r.fam = (std::ostringstream() << 'F' << f).str();
        r.id = std::to_string(100 * f + k);
        r.fa = k > 2 ? std::to_string(100 * f + 1) : "NA";
        r.mo = k > 2 ? std::to_string(100 * f + 2) : "NA";
        r.sex = k == 1 || k == 4 ? 'M' : 'F';
        r.endage = std::to_string(k <= 2 ? 50 + f % 9 : 20 + (f + k) % 11);
        double bmi = 24 + (k > 2 ? family : 0) + 6 * (uniform() - 0.5);
        if (f == 7 && k == 4) bmi += 12;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", bmi);
        r.bmi = f == 12 && k == 5 ? "NA" : text;
        rows_.push_back(r);
      }
    }
    std::string one = "famid,id,fa,mo,sex,endage,bmi\n",
                pedigree = "famid,id,fa,mo,sex\n";
    for (const Row& r : rows_) {
      const std::string ped = r.fam + "," + r.id + "," + r.fa + "," + r.mo + "," + r.sex;
      one += ped + "," + r.endage + "," + r.bmi + "\n";
      pedigree += ped + "\n";
    }
    write("study.csv", one);
    write("pedigree.csv", pedigree);
  }
  // The phenotype file: `header`, then each row's cells from `cells`, with
  // `separator` between them.
  template <class Cells>
  std::string phenotypes(const std::string& header, Cells cells) const {
    std::string text = header + "\n";
    for (const Row& r : rows_) text += cells(r) + "\n";
    return text;
  }

  std::vector<Row> rows_;
};

// Each join screens as the one file does: outlier.out byte for byte, and
// convert.log says who matched.
TEST_F(PhenotypeJoin, EachFormScreensAsTheOneFile) {
  ASSERT_EQ(prep({"run", "study.csv", "--trait", "bmi", "-d", "one", "--no-plot"}), 0)
      << console_;
  const std::string expected = read(dir_ / "one" / "bmi" / "outlier.out");
  ASSERT_NE(expected.find("QUANTITATIVE TRAIT STATISTICS"), std::string::npos);
  // A .fam of the same people, for the PLINK forms.
  std::string fam;
  for (const Row& r : rows_)
    fam += r.fam + " " + r.id + " " + (r.fa == "NA" ? "0" : r.fa) + " " +
           (r.mo == "NA" ? "0" : r.mo) + " " + (r.sex == "M" ? "1" : "2") + " -9\n";
  write("study.fam", fam);
  struct Case {
    const char* name;
    const char* pedigree;
    std::string pheno;
    const char* joined;  // the join's line in convert.log
  };
  const Case cases[] = {
      {"id alone, CSV", "pedigree.csv",
       phenotypes("id,endage,bmi",
                  [](const Row& r) { return r.id + "," + r.endage + "," + r.bmi; }) +
           "9901,40,25.0\n",
       "joined with id_alone_CSV.txt: 150 matched, 1 only in the phenotype file (9901)"},
      {"FID IID, CSV", "pedigree.csv",
       phenotypes("FID,IID,endage,bmi",
                  [](const Row& r) {
                    return r.fam + "," + r.id + "," + r.endage + "," + r.bmi;
                  }),
       "joined with FID_IID_CSV.txt: 150 matched"},
      {"FID IID, semicolons, quoted", "pedigree.csv",
       phenotypes("\"FID\";\"IID\";\"endage\";\"bmi\"",
                  [](const Row& r) {
                    return "\"" + r.fam + "\";\"" + r.id + "\";" + r.endage + ";" + r.bmi;
                  }),
       "joined with FID_IID_semicolons_quoted.txt: 150 matched"},
      {"IID, TSV, beside a .fam", "study.fam",
       phenotypes("IID\tbmi", [](const Row& r) { return r.id + "\t" + r.bmi; }),
       "joined with IID_TSV_beside_a_.fam.txt: 150 matched"},
      {"FID IID, blanks, beside a .fam", "study.fam",
       phenotypes("FID IID endage bmi",
                  [](const Row& r) {
                    return r.fam + " " + r.id + " " + r.endage + " " +
                           (r.bmi == "NA" ? "-9" : r.bmi);
                  }),
       "joined with FID_IID_blanks_beside_a_.fam.txt: 150 matched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.name;
    for (char& ch : file)
      if (ch == ' ') ch = '_';
    file.erase(std::remove(file.begin(), file.end(), ','), file.end());
    file += ".txt";
    write(file, c.pheno);
    ASSERT_EQ(prep({"run", c.pedigree, "--pheno", file, "--trait", "bmi", "-d", "joined",
                    "--no-plot", "--force"}),
              0)
        << console_;
    const std::string log = read(dir_ / "joined" / "convert.log");
    EXPECT_NE(log.find(std::string(c.joined) + "\n"), std::string::npos) << log;
    // A phenotype line of nobody in the pedigree is in no record: the
    // console says so.
    EXPECT_EQ(
        said("1 phenotype line names nobody in the pedigree; see joined/convert.log"),
        std::string(c.joined).find("only in the phenotype file") != std::string::npos)
        << console_;
    EXPECT_EQ(read(dir_ / "joined" / "bmi" / "outlier.out"), expected);
  }
}

// The phenotype file's other columns are covariates; a covariate in
// neither file is named with the columns of both.
TEST_F(PhenotypeJoin, CovariatesComeFromThePhenotypeFile) {
  write("pheno.csv", phenotypes("id,endage,bmi", [](const Row& r) {
          return r.id + "," + r.endage + "," + r.bmi;
        }));
  ASSERT_EQ(prep({"run", "study.csv", "--trait", "bmi", "--covar", "endage", "-d", "one",
                  "--no-plot"}),
            0)
      << console_;
  ASSERT_EQ(prep({"run", "pedigree.csv", "--pheno", "pheno.csv", "--all-traits",
                  "--covar", "endage", "-d", "joined", "--no-plot"}),
            0)
      << console_;
  // endage, a covariate, is no trait to screen.
  EXPECT_FALSE(fs::exists(dir_ / "joined" / "endage"));
  EXPECT_EQ(read(dir_ / "joined" / "bmi_res" / "outlier.out"),
            read(dir_ / "one" / "bmi_res" / "outlier.out"));
  EXPECT_TRUE(said("adjusted for endage")) << console_;

  EXPECT_EQ(prep({"convert", "pedigree.csv", "--pheno", "pheno.csv", "--trait", "bmi",
                  "--covar", "age", "-o", "out.ped"}),
            1);
  EXPECT_EQ(console_,
            "pedscreen-prep convert: pedigree.csv: no covariate column named 'age'; the "
            "columns are famid id fa mo sex (pedigree.csv) and id endage bmi "
            "(pheno.csv)\n");
}

// The study as a linkage program keeps it: check, convert and run read it
// by its .dat and screen it as the one CSV; the .dat's covariate adjusts
// the trait, and a covariate it lacks is named with those it has.
TEST_F(PhenotypeJoin, ALinkagePedigreeScreensAsTheOneFile) {
  std::string linkage;
  for (const Row& r : rows_)
    linkage += r.fam + " " + r.id + " " + (r.fa == "NA" ? "0" : r.fa) + " " +
               (r.mo == "NA" ? "0" : r.mo) + " " + (r.sex == "M" ? "1" : "2") + "  1  " +
               (r.bmi == "NA" ? "x" : r.bmi) + " " + r.endage + "  1 2\n";
  write("study.pre", linkage);
  write("study.dat", "A diabetes\nT bmi\nC endage\nM D2S123\n");
  ASSERT_EQ(prep({"check", "study.pre", "--dat", "study.dat"}), 0) << console_;
  EXPECT_TRUE(
      said("study.pre: all 150 records read as meant (30 families, 88 sib pairs, "
           "missing value x). pedscreen reads the file that pedscreen-prep "
           "convert writes from it"))
      << console_;
  for (const char* covar : {"", "endage"}) {
    SCOPED_TRACE(covar);
    std::vector<std::string> one{"run", "study.csv", "--trait",   "bmi",
                                 "-d",  "one",       "--no-plot", "--force"},
        linked{"run", "study.pre", "--dat",     "study.dat", "--all-traits",
               "-d",  "linkage",   "--no-plot", "--force"};
    for (auto* args : {&one, &linked})
      if (*covar) args->insert(args->end(), {"--covar", covar});
    ASSERT_EQ(prep(one), 0) << console_;
    ASSERT_EQ(prep(linked), 0) << console_;
    const std::string folder = *covar ? "bmi_res" : "bmi";
    EXPECT_EQ(read(dir_ / "linkage" / folder / "outlier.out"),
              read(dir_ / "one" / folder / "outlier.out"));
    // Only the .dat's trait is screened.
    EXPECT_FALSE(fs::exists(dir_ / "linkage" / "endage"));
    EXPECT_FALSE(fs::exists(dir_ / "linkage" / "diabetes"));
  }
  EXPECT_EQ(prep({"convert", "study.pre", "--dat", "study.dat", "--covar", "age", "-o",
                  "out.ped"}),
            1);
  EXPECT_EQ(console_,
            "pedscreen-prep convert: study.pre: no covariate column named 'age'; the "
            "columns are sex; in study.dat endage (C), bmi (T), diabetes (A)\n");
}

// Several traits give the view across them, one row per person with a
// value, the outliers named by trait; a later run of one trait leaves no
// view behind.
TEST_F(PhenotypeJoin, SeveralTraitsGiveTheViewAcrossThem) {
  write("pheno.csv", phenotypes("FID,IID,endage,bmi", [](const Row& r) {
          return r.fam + "," + r.id + "," + r.endage + "," + r.bmi;
        }));
  ASSERT_EQ(prep({"run", "pedigree.csv", "--pheno", "pheno.csv", "--all-traits", "-d",
                  "many", "--no-plot"}),
            0)
      << console_;
  const std::string persons = read(dir_ / "many" / "persons.tsv");
  std::istringstream rows(persons);
  std::string header, row, planted;
  std::getline(rows, header);
  EXPECT_EQ(header,
            "FID\tIID\ttraits\toutlier_traits\toutlier_in\tcompared\tmean_capped_z2\t"
            "score\tp_value");
  int count = 0;
  double last = INFINITY;
  while (std::getline(rows, row)) {
    ++count;
    if (row.rfind("F7\t704\t", 0) == 0) planted = row;
    const std::size_t tab = row.rfind('\t', row.rfind('\t') - 1);
    const double score = std::atof(row.c_str() + tab + 1);
    // Most discordant first; parents, with no sib to compare, last.
    if (row.find("\tNA\t") == std::string::npos) {
      EXPECT_LE(score, last) << row;
      last = score;
    }
  }
  EXPECT_EQ(count, 150);
  const std::string traits = read(dir_ / "many" / "traits.tsv");
  EXPECT_EQ(traits.substr(0, traits.find('\n')),
            "trait\tscreened\tN\tMean\tVar\tSibCorr\tpairs\tflagged\texpected\toutliers\t"
            "status\tnotes\ttaken_as_missing\tflagged_over_expected");
  EXPECT_EQ(std::count(traits.begin(), traits.end(), '\n'), 3);
  // Person 704's bmi is 12 off: an outlier in bmi, compared with sibs in both.
  EXPECT_EQ(planted.rfind("F7\t704\t2\t1\tbmi\t2\t", 0), 0u) << planted;

  ASSERT_EQ(prep({"run", "pedigree.csv", "--pheno", "pheno.csv", "--trait", "bmi", "-d",
                  "many", "--no-plot"}),
            0)
      << console_;
  EXPECT_FALSE(fs::exists(dir_ / "many" / "persons.tsv"));
  EXPECT_FALSE(fs::exists(dir_ / "many" / "traits.tsv"));
}

// Joined by the individual id alone, an id must name one person in each
// file: a repeat stops with its lines and the fix.
TEST_F(PhenotypeJoin, IdsThatNameTwoPeopleStopWithTheFix) {
  write("numbered.csv",
        "famid,id,fa,mo,sex\n1,1,0,0,1\n1,2,0,0,2\n1,3,1,2,1\n2,1,0,0,1\n2,2,0,0,2\n");
  write("ids.csv", "id,bmi\n1,20\n2,21\n3,22\n");
  EXPECT_EQ(prep({"convert", "numbered.csv", "--pheno", "ids.csv", "-o", "out.ped"}), 1);
  EXPECT_EQ(
      console_,
      "pedscreen-prep convert: numbered.csv:5: individual 1 is in family 1 (line 2) "
      "and in family 2; ids.csv has no family column, so each id must name one "
      "person: add a family column (FID) to ids.csv\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.ped"));

  write("twice.csv", "id,bmi\n101,20\n102,21\n101,22\n");
  EXPECT_EQ(prep({"convert", "pedigree.csv", "--pheno", "twice.csv", "-o", "out.ped"}),
            1);
  const std::string repeated =
      "twice.csv:4: individual 101 has a line already (line 2); without a family column "
      "each id must name one person: remove the repeated line, or add a family column "
      "(FID) when ids repeat across families";
  EXPECT_EQ(console_, "pedscreen-prep convert: " + repeated + "\n");
  EXPECT_EQ(prep({"check", "pedigree.csv", "--pheno", "twice.csv"}), 1);
  EXPECT_EQ(console_,
            repeated +
                "\npedigree.csv: 1 error: the phenotype file cannot be read as meant; "
                "convert refuses it too\n");
}

// check judges the join of a pedigree with a header as convert makes it,
// and says who is in one file only.
TEST_F(PhenotypeJoin, CheckSaysWhoIsInOneFileOnly) {
  std::string pheno = "id,endage,bmi\n";
  for (std::size_t k = 2; k < rows_.size(); ++k)
    pheno += rows_[k].id + "," + rows_[k].endage + "," + rows_[k].bmi + "\n";
  write("pheno.csv", pheno + "9901,40,25\n");
  EXPECT_EQ(prep({"check", "pedigree.csv", "--pheno", "pheno.csv", "--trait", "bmi"}), 0);
  EXPECT_TRUE(
      said("pedigree.csv: warning: 148 people of the pedigree matched the "
           "phenotype file, 2 are only in the pedigree (F1 101, F1 102), 1 only "
           "in the phenotype file (9901)\n"))
      << console_;
}

}  // namespace
