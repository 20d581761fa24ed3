// The one reader of the files people hold: forms, headers, columns, and the
// records with their lines and findings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "prep/read/table.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(testing::TempDir()) / ("read_" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// The records as "LINE fam id fa mo sex trait [findings]".
std::vector<std::string> records_of(prep::Table& table) {
  std::vector<std::string> seen;
  prep::Record record;
  while (table.next(record)) {
    std::ostringstream text;
    text << record.line;
    if (!record.usable) text << " lost";
    for (int k = 0; k < 5 && record.usable; ++k) text << ' ' << record.text[k];
    if (record.usable && record.trait_state == prep::TraitState::value)
      text << ' ' << std::fixed << std::setprecision(3) << record.trait;
    else if (record.usable)
      text << " missing";
    for (const prep::Finding& f : record.findings)
      text << " [" << prep::describe(f) << ']';
    seen.push_back(text.str());
  }
  return seen;
}

using Strings = std::vector<std::string>;

TEST(Table, RecordsAsTheyAreMeant) {
  struct Case {
    const char* name;
    std::string text;
    Strings records;
  };
  const std::string h = "fam id fa mo sex height\n";
  const Case cases[] = {
      {"plain", h + "1 1 0 0 1 1.5d2\n", {"2 1 1 0 0 1 150.000"}},
      {"trailing_comma", h + "1 1 0 0 1 0.5,\n", {"2 1 1 0 0 1 0.500"}},
      {"commas_between_blanks", h + "1, 23, 0, 0, 2, -9\n", {"2 1 23 0 0 2 missing"}},
      {"null", h + "1 1 0 0 1 NULL\n", {"2 1 1 0 0 1 missing"}},
      {"two_on_one_line",
       h + "1 1 0 0 1 5 1 2 0 0 2 6\n",
       {"2 1 1 0 0 1 5.000", "2 1 2 0 0 2 6.000 [2 records on one line (12 fields)]"}},
      {"over_two_lines",
       h + "1 1 0 0 1\n5\n1 2 0 0 2 6\n",
       {"2 1 1 0 0 1 5.000 [the record goes on into line 3]", "4 1 2 0 0 2 6.000"}},
      {"five_then_six",
       h + "1 1 0 0 1\n1 2 0 0 2 6\n",
       {"2 1 1 0 0 1 missing [five fields: the trait is missing]", "3 1 2 0 0 2 6.000"}},
      {"comma_in_header_name",
       "fam id fa mo sex height,cm\n1 1 0 0 1 5\n",
       {"2 1 1 0 0 1 5.000"}},
      {"seventh_name",
       "fam id fa mo sex height cm\n1 1 0 0 1 5\n",
       {"2 1 1 0 0 1 5.000"}},
      {"no_header", "1 1 0 0 1 5\n", {"1 1 1 0 0 1 5.000"}},
      {"five_names", "fam id fa mo sex\n1 1 0 0 1 5\n", {"2 1 1 0 0 1 5.000"}},
      {"not_finite",
       h + "1 1 0 0 1 1e400\n",
       {"2 1 1 0 0 1 missing [trait \"1e400\" is not a finite 4-byte real]"}},
      {"r_row_names",
       "\"\",\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"h\"\n"
       "\"1\",\"F1\",\"A\",NA,NA,\"M\",1.5\n",
       {"2 F1 A NA NA M 1.500"}},
      {"sequencing_names",
       "Family ID\tIndividual ID\tPaternal ID\tMaternal ID\tGender\tHeight\n"
       "F1\tA\t0\t0\t1\t2\n",
       {"2 F1 A 0 0 1 2.000"}},
      {"csv_count",
       "famid,id,dadid,momid,sex,h\n1,1,0,0,1\n",
       {"2 lost [5 fields where the columns are 6]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prep::Table table;
    prep::InputChoice source;
    source.input = fixture(c.name, c.text);
    std::string error;
    ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
    EXPECT_EQ(records_of(table), c.records);
  }
}

TEST(Table, FormsHeadersAndMissingDefaults) {
  struct Case {
    const char* name;
    std::string text;
    prep::Form form;
    bool header;
    std::string trait;
    bool minus_nine_missing;
  };
  const Case cases[] = {
      {"a.csv", "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"height\"\n",
       prep::Form::csv, true, "height", false},
      {"a.tsv", "FID\tIID\tPAT\tMAT\tSEX\tbmi\n", prep::Form::tsv, true, "bmi", false},
      {"a.txt", "fam;id;fa;mo;sex;h\n1;1;0;0;1;177,9\n", prep::Form::semicolon, true, "h",
       false},
      {"a.ped", "FAMID ID FATHER MOTHER SEX HEIGHT\n", prep::Form::ped, true, "HEIGHT",
       true},
      {"a.ped", "FAMID ID FATHER MOTHER SEX H W\n1 1 0 0 1 2 3\n", prep::Form::ped, true,
       "H", true},
      {"study.fam", "F1 I1 0 0 2 -9\n", prep::Form::fam, false, "trait", true},
      {"excel.csv",
       "\xEF\xBB\xBF"
       "famid,id,dadid,momid,sex,h\r\n",
       prep::Form::csv, true, "h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prep::Table table;
    prep::InputChoice source;
    source.input = fixture(c.name, c.text);
    std::string error;
    ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
    EXPECT_EQ(table.header().form, c.form);
    EXPECT_EQ(table.header().has_header, c.header);
    EXPECT_EQ(table.header().trait_name, c.trait);
    EXPECT_EQ(table.header().missing_code == -9.0f, c.minus_nine_missing);
  }
}

TEST(Table, HeadersThatCannotBeReadNameTheirColumns) {
  struct Case {
    const char* name;
    std::string text;
    prep::OpenStatus status;
    const char* words;
  };
  using S = prep::OpenStatus;
  const Case cases[] = {
      {"dup.csv", "famid,id,dadid,momid,sex,height,height\n", S::fault,
       "columns 6 and 7 are both named \"height\""},
      {"empty_name.csv", "famid,id,dadid,,sex,height\n", S::fault,
       "column 4 has no name"},
      {"no_roles.csv", "a,b,c,d,e,f\nx,y,z,1,1,2\n", S::usage,
       "no column found for the family (--fam NAME), individual (--id NAME), father "
       "(--father NAME), mother (--mother NAME), sex (--sex NAME)"},
      {"two_traits.csv", "famid,id,dadid,momid,sex,h,w\n1,1,0,0,1,2,3\n", S::usage,
       "several trait columns; choose one with --trait NAME: h w"},
      {"empty.ped", "\n \n", S::empty, "the file holds no table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prep::Table table;
    prep::InputChoice source;
    source.input = fixture(c.name, c.text);
    std::string error;
    EXPECT_EQ(table.open(source, "", false, error), c.status);
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

TEST(Table, AColumnNamedAsACovariateIsNoTrait) {
  const std::string path =
      fixture("covariate.csv", "famid,id,dadid,momid,sex,Age,height\n1,1,0,0,1,40,170\n");
  for (const char* asked : {"", "age"}) {
    SCOPED_TRACE(asked);
    prep::Table table;
    prep::InputChoice source;
    source.input = path;
    source.not_traits = {"age"};
    std::string error;
    ASSERT_EQ(table.open(source, asked, false, error), prep::OpenStatus::ok) << error;
    // Left to choose, the trait is the column not named as a covariate; named
    // as the trait, a covariate is one all the same.
    EXPECT_EQ(table.header().trait_name, *asked ? "Age" : "height");
    EXPECT_EQ(table.trait_names(), std::vector<std::string>{"height"});
  }
}

TEST(Table, FamAndPhenotypeFileSayWhoMatched) {
  prep::InputChoice source;
  source.input = fixture("join.fam", "F1 I1 0 0 1 -9\nF1 I2 0 0 2 -9\nF2 I9 0 0 1 -9\n");
  source.pheno = fixture("join.pheno", "FID IID h\nF1 I1 5\nF1 I2 -9\nF3 I4 1\n");
  prep::Table table;
  std::string error;
  ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
  EXPECT_EQ(
      records_of(table),
      (Strings{"1 F1 I1 0 0 1 5.000", "2 F1 I2 0 0 2 missing",
               "3 F2 I9 0 0 1 missing [no phenotype line for this person: the trait "
               "is missing]"}));
  EXPECT_EQ(table.join().matched, 2u);
  EXPECT_EQ(table.join().fam_only_examples, Strings{"F2 I9"});
  EXPECT_EQ(table.join().pheno_only_examples, Strings{"F3 I4"});
}

TEST(Table, ANulByteStopsReadingAtItsLine) {
  prep::InputChoice source;
  source.input = fixture(
      "nul.ped", std::string("fam id fa mo sex h\n1 1 0 0 1 2\n1 2 0\0 0 1 2\n", 37));
  prep::Table table;
  std::string error;
  ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
  records_of(table);
  EXPECT_EQ(table.stop_line(), 3u);
  EXPECT_NE(table.stopped().find("column 6: a NUL byte"), std::string::npos);
}

}  // namespace
