// The one reader of the files people hold: forms, headers, columns, and the
// records with their lines and findings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "prep/read/linkage_layout.h"
#include "prep/read/table.h"

namespace {

namespace fs = std::filesystem;

// A name used twice, as a.ped below, overwrites the earlier file; each case opens its table before
// the next file is written, so no case reads another's text.
std::string fixture(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(testing::TempDir()) / ("read_" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// The records as "LINE fam id fa mo sex trait [findings]".
std::vector<std::string> records_of(prep::Table& table) {
  // Each record becomes one string that starts with its line number, so the expected lists below
  // say where every record was found as well as what it holds.
  std::vector<std::string> seen;
  prep::Record record;
  while (table.next(record)) {
    std::ostringstream text;
    text << record.line;
    // A lost record shows only its line and its findings; no field or trait is printed for it.
    if (!record.usable) text << " lost";
    // The first five fields are family, individual, father, mother and sex, as the table's own
    // text gives them.
    for (int k = 0; k < 5 && record.usable; ++k) text << ' ' << record.text[k];
    // Three decimals make a trait read from "1.5d2" show as "150.000", whatever the spelling in
    // the file.
    if (record.usable && record.trait_state == prep::TraitState::value)
      text << ' ' << std::fixed << std::setprecision(3) << record.trait;
    else if (record.usable)
      text << " missing";
    // Findings follow in the order the record holds them, each in the words describe() gives.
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
  // Six names over six-field records, so none of these cases is told apart by its header.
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
      // An id with a control byte is lost however the record is laid out.
      {"control_in_id_over_two_lines",
       h + "1 1 0\x01 0 1\n5\n",
       {"2 lost [the record goes on into line 3] [the id \"0?\" holds a control character]"}},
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
  // A new Table and file per case, so nothing read in one case is left over for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prep::Table table;
    prep::InputChoice source;
    source.input = fixture(c.name, c.text);
    std::string error;
    // An empty trait name leaves the choice of trait column to the table.
    ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
    EXPECT_EQ(records_of(table), c.records);
  }
}

// -9 is the missing code only for the .ped and .fam forms; the delimited forms keep it as a
// number.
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
  // The trace is the text, not the name, because a.ped is written twice.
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
    // The missing code is compared exactly with -9.0f; any other code, or none, counts as false.
    EXPECT_EQ(table.header().missing_code == -9.0f, c.minus_nine_missing);
  }
}

// Each fault names the column or the option that would mend it, and the three statuses tell a bad
// file, a choice the user must make and an empty file apart.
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
      {"linkage_without_dat.ped", "1 1 0 0 1 x 2 50\n1 2 0 0 2 1.5 1 48\n", S::fault,
       "1: the first line reads as a record with no header above it, yet its sixth "
       "value, \"x\", is no number; for a linkage program's pedigree give its data "
       "file with --dat FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prep::Table table;
    prep::InputChoice source;
    source.input = fixture(c.name, c.text);
    std::string error;
    // EXPECT rather than ASSERT, so the error's words are checked even when the status is not the
    // one expected.
    EXPECT_EQ(table.open(source, "", false, error), c.status);
    // The error need only hold these words; it may say more around them.
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

// The covariate list is lower case while the column is "Age", so the match is made without regard
// to case.
TEST(Table, AColumnNamedAsACovariateIsNoTrait) {
  const std::string path =
      fixture("covariate.csv", "famid,id,dadid,momid,sex,Age,height\n1,1,0,0,1,40,170\n");
  // Run once with no trait asked for and once with the covariate itself asked for.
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
    // The covariate is never among the candidate traits, whichever column was chosen.
    EXPECT_EQ(table.trait_names(), std::vector<std::string>{"height"});
  }
}

// Records follow the .fam's lines, numbered 1 to 3, while the phenotype file only gives the trait;
// its -9 for I2 reads as missing.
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
  // Two people are in both files; each other file keeps the people only it holds as examples.
  EXPECT_EQ(table.join().matched, 2u);
  EXPECT_EQ(table.join().fam_only_examples, Strings{"F2 I9"});
  EXPECT_EQ(table.join().pheno_only_examples, Strings{"F3 I4"});
}

// 0104 and +104 are the person 104 in either file, as pedscreen reads
// them; a text id matches only as written.
TEST(Table, PhenotypeLinesMatchByWhatTheIdsMean) {
  prep::InputChoice source;
  source.input = fixture("ids.fam", "1 104 0 0 1 -9\n1 0105 0 0 2 -9\n1 P7 0 0 1 -9\n");
  // The same match with and without the family column: 0104 finds 104 and +105 finds 0105, but p7
  // does not find P7, as the letter case differs.
  for (const char* pheno :
       {"FID IID h\n01 0104 5\n1 +105 6\n1 p7 7\n", "IID h\n0104 5\n+105 6\np7 7\n"}) {
    SCOPED_TRACE(pheno);
    source.pheno = fixture("ids.pheno", pheno);
    prep::Table table;
    std::string error;
    ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
    // Every record is read before the join's counts are looked at; the records themselves are not
    // checked here.
    records_of(table);
    EXPECT_EQ(table.join().matched, 2u);
    EXPECT_EQ(table.join().fam_only_examples, Strings{"1 P7"});
  }
}

// Each case gives either the columns the .dat names, as CODE:name, or the words of why it could
// not be read.
TEST(LinkageLayout, ADatNamesTheColumnsOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::string text;
    const char* columns;  // "CODE:name ..." or the error's words
  };
  // Blank and # lines are passed over, an M line gives two allele columns and S2 two skipped ones,
  // and after E nothing more is read, so "T after" never shows.
  const Case cases[] = {
      {"all_codes", "A aff\nT height\n\n# lab\nC age\nM rs1\nS2 notes\nE\nT after\n",
       "A:aff T:height C:age M:rs1.1 M:rs1.2 S:notes.1 S:notes.2"},
      {"lower_case_codes", "t bmi\r\ns dummy\n", "T:bmi S:dummy"},
      {"unknown_code", "T h\nZ zyg\n",
       "x.dat:2: \"Z\" is no column code of a .dat file: A (affection), T (trait), C "
       "(covariate), M (marker), S (passed over) or E (end)"},
      {"no_name", "T\n", "x.dat:1: a T line names no column"},
      {"two_names", "C age years\n",
       "x.dat:1: a line holds a code and one name; this one "
       "has 2 names"},
      {"twice", "T h\nC w\nT H\n", "x.dat:3: \"H\" is named on line 1 already"},
      {"clash_with_marker", "M rs1\nT rs1.2\n",
       "x.dat:2: \"rs1.2\" is named on line 1 already"},
      {"pedigree_name", "C sex\n",
       "x.dat:1: \"sex\" is the name of one of the pedigree's "
       "first five columns"},
      {"nothing", "E\nT h\n", "x.dat: names no column"},
      {"skip_too_many", "S999999 x\n", "is no column code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The .dat text is read from memory; "x.dat" is only the name its errors are given under.
    prep::LineReader lines(c.text);
    prep::LinkageLayout layout;
    std::string error, columns;
    // On success codes and names run side by side, one entry per column.
    if (prep::read_linkage_layout(lines, "x.dat", layout, error))
      for (std::size_t k = 0; k < layout.names.size(); ++k) {
        if (k) columns += ' ';
        columns += layout.codes[k];
        columns += ':';
        columns += layout.names[k];
      }
    else
      columns = error;
    // As with the header faults, the expected text need only be found within what was built.
    EXPECT_NE(columns.find(c.columns), std::string::npos) << columns;
  }
}

// Without a header, named by its .dat: the traits are the T columns, x is
// missing, and a record of another width is said with its count.
TEST(Table, ALinkagePedigreeIsReadByItsDat) {
  prep::InputChoice source;
  // The .dat gives five columns beyond the five of the pedigree (affection, height, age and the
  // marker's two alleles), so a record has ten fields; the third line has nine and is lost.
  source.input = fixture("study.pre",
                         "1 1 0 0 1  2 x 40 1 2\n1 2 0 0 2  1 5.5 38 2 2\n"
                         "1 3 1 2 1  1 6.5 12 1\n");
  source.dat = fixture("study.dat", "A aff\nT height\nC age\nM D1S243\n");
  prep::Table table;
  std::string error;
  ASSERT_EQ(table.open(source, "", false, error), prep::OpenStatus::ok) << error;
  EXPECT_FALSE(table.header().has_header);
  EXPECT_EQ(table.trait_names(), Strings{"height"});
  EXPECT_STREQ(prep::shown_form(table.header()), "linkage layout");
  EXPECT_EQ(records_of(table), (Strings{"1 1 1 0 0 1 missing", "2 1 2 0 0 2 5.500",
                                        "3 lost [9 fields where the columns are 10]"}));

  // Any file serves as the phenotype file here, since the pair is refused before it is read.
  prep::InputChoice both = source;
  both.pheno = source.dat;
  prep::Table refused;
  EXPECT_EQ(refused.open(both, "", false, error), prep::OpenStatus::usage);
  EXPECT_EQ(error,
            "--dat and --pheno: the traits come from one of them, the .dat's T "
            "columns or the phenotype file");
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
