// Converting the tables people hold into files pedscreen reads as meant,
// with the key back to their own ids and lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "prep/convert/pedigree_conversion.h"

namespace {

namespace fs = std::filesystem;

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("prep-convert-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Converts `input` into out.ped and out.key; messages are kept.
  bool convert(const std::string& input, const std::string& trait = "",
               const std::string& pheno = "", std::vector<std::string> missing = {}) {
    prep::ConversionJob job;
    job.source.input = path(input);
    job.source.pheno = pheno.empty() ? "" : path(pheno);
    job.source.missing = std::move(missing);
    job.trait = trait;
    job.output = path("out.ped");
    job.key = prep::key_path_for(job.output);
    messages_.clear();
    return prep::convert_pedigree(
        job, summary_,
        [this](const prep::ConversionMessage& message) {
          messages_ += prep::message_line(message) + "\n";
        },
        error_);
  }

  fs::path dir_;
  prep::ConversionSummary summary_;
  std::string messages_, error_;
};

// An R data frame written with write.csv: quoted text ids, NA parents and
// traits, M/F, a family split into two blocks, a decimal comma in quotes.
TEST_F(Conversion, RDataFrameBecomesBlocksOfIntegerIdsWithAKey) {
  write("study.csv",
        "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"height\"\n"
        "\"F01\",\"NA12878\",NA,NA,\"M\",177.9\n"
        "\"F01\",\"NA12879\",NA,NA,\"F\",\"169,0\"\n"
        "\"F02\",\"p1\",NA,NA,\"F\",NA\n"
        "\"F01\",\"kid\",\"NA12878\",\"NA12879\",\"M\",163.6\n"
        "\"F02\",\"p2\",\"dad\",\"p1\",\"male\",-9\n");
  ASSERT_TRUE(convert("study.csv")) << error_;
  // -9 is a real value here, so the missing code is another.
  EXPECT_EQ(read("out.ped"),
            "fam id fa mo sex height\n"
            "1 1 0 0 1 177.9\n"
            "1 2 0 0 2 169.0\n"
            "1 3 1 2 1 163.6\n"
            "2 1 0 0 2 -99999\n"
            "2 2 3 1 1 -9\n");
  EXPECT_EQ(read("out.key"),
            "fam\tid\torig_fam\torig_id\tfile\tline\n"
            "1\t1\tF01\tNA12878\tstudy.csv\t2\n"
            "1\t2\tF01\tNA12879\tstudy.csv\t3\n"
            "1\t3\tF01\tkid\tstudy.csv\t5\n"
            "2\t1\tF02\tp1\tstudy.csv\t4\n"
            "2\t2\tF02\tp2\tstudy.csv\t6\n");
  EXPECT_EQ(summary_.missing_code, "-99999");
  EXPECT_TRUE(summary_.regrouped);
  EXPECT_EQ(summary_.read, 5);
  EXPECT_EQ(summary_.written, 5);
  EXPECT_EQ(summary_.missing, 1);
  EXPECT_EQ(summary_.minus_nine, 1);
}

// A file whose families are split has no order of its own to keep: any
// order of its lines is written as the same pedigree, families and people
// in the order of their ids (F4 before F10, 2 before 10, numbers first).
TEST_F(Conversion, SplitFamiliesAreWrittenInTheOrderOfTheirIds) {
  const std::vector<std::string> lines = {"F10,kid,10,2,M,3.125", "F4,c2,P2,P10,M,7.5",
                                          "F10,10,NA,NA,M,1.5",   "F4,P10,NA,NA,F,5.5",
                                          "F4,c1,P2,P10,F,6.5",   "F10,2,NA,NA,F,2.25",
                                          "F4,P2,NA,NA,M,4.5"};
  const std::string written =
      "fam id fa mo sex y\n"
      "1 1 0 0 1 4.5\n"
      "1 2 0 0 2 5.5\n"
      "1 3 1 2 2 6.5\n"
      "1 4 1 2 1 7.5\n"
      "2 1 0 0 2 2.25\n"
      "2 2 0 0 1 1.5\n"
      "2 3 2 1 1 3.125\n";
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "as listed");
    std::string csv = "famid,id,dadid,momid,sex,y\n";
    for (std::size_t k = 0; k < lines.size(); ++k)
      csv += lines[reversed ? lines.size() - 1 - k : k] + "\n";
    write("study.csv", csv);
    ASSERT_TRUE(convert("study.csv")) << error_;
    EXPECT_TRUE(summary_.regrouped);
    EXPECT_EQ(read("out.ped"), written);
  }
}

// pedscreen's own layout with the slips that make pedscreen misread it: a
// blank trait field, NA, a decimal comma, sex 0; integer ids stay.
TEST_F(Conversion, SlipsInPedscreensLayoutAreMendedOrReported) {
  write("family.ped",
        "FAMID ID FATHER MOTHER SEX HEIGHT\n"
        "1 101 0 0 1 177.9\n"
        "1 102 0 0 2 NA\n"
        "1 111 101 102 1\n"
        "1 112 101 102 0 170,5\n"
        "2 201 0 0 1 160 7\n"
        "2 202\n"
        "\n"
        "2 203 0 0 2 x1\n"
        "2 \"204 0 0 1 5\n");
  ASSERT_TRUE(convert("family.ped")) << error_;
  // Fields past the sixth are ignored, as pedscreen ignores them.
  EXPECT_EQ(read("out.ped"),
            "fam id fa mo sex HEIGHT\n"
            "1 101 0 0 1 177.9\n"
            "1 102 0 0 2 -9\n"
            "1 111 101 102 1 -9\n"
            "1 112 101 102 0 170.5\n"
            "2 201 0 0 1 160\n"
            "2 203 0 0 2 -9\n");
  EXPECT_EQ(summary_.read, 8);
  EXPECT_EQ(summary_.dropped, 2);
  EXPECT_TRUE(summary_.unknown_sex);
  for (
      const char* words : {
          "family.ped:6: family 2 individual 201: 7 fields; those past the sixth are ignored",
          "family.ped:7: dropped: 2 fields where the columns are 6",
          "family.ped:10: dropped: column 3: quote not closed on this line",
          "family.ped:4: family 1 individual 111: five fields: the trait is missing",
          "family.ped:5: family 1 individual 112: sex \"0\" is not M, F, 1 or 2",
          "family.ped:9: family 2 individual 203: trait \"x1\" is not a number",
      })
    EXPECT_NE(messages_.find(words), std::string::npos) << words << "\n" << messages_;
}

// The slips on which check and pedscreen once disagreed with convert: each
// is read here as pedscreen reads it.
TEST_F(Conversion, SlipsAreReadAsPedscreenReadsThem) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;  // the records of out.ped
  };
  const std::string h = "fam id fa mo sex h\n";
  const Case cases[] = {
      {"exponent_d", h + "1 1 0 0 1 1.5d2\n1 2 0 0 2 1.5D2\n",
       "1 1 0 0 1 1.5e2\n1 2 0 0 2 1.5e2\n"},
      {"null", h + "1 1 0 0 1 NULL\n", "1 1 0 0 1 -9\n"},
      {"trailing_comma", h + "1 1 0 0 1 0.5,\n", "1 1 0 0 1 0.5\n"},
      {"commas", h + "1, 23, 0, 0, 2, 7\n", "1 23 0 0 2 7\n"},
      {"two_records", h + "1 1 0 0 1 5 1 2 0 0 2 6\n", "1 1 0 0 1 5\n1 2 0 0 2 6\n"},
      {"over_two_lines", h + "1 1 0 0 1\n5\n", "1 1 0 0 1 5\n"},
      {"no_header", "1 1 0 0 1 5\n", "1 1 0 0 1 5\n"},
      {"five_names", "fam id fa mo sex\n1 1 0 0 1 5\n", "1 1 0 0 1 5\n"},
      {"seventh_name", "fam id fa mo sex h cm\n1 1 0 0 1 5\n", "1 1 0 0 1 5\n"},
      {"comma_in_name", "fam id fa mo sex height,cm\n1 1 0 0 1 5\n", "1 1 0 0 1 5\n"},
      {"leading_zeros", h + "1 0067 0 0 1 5\n1 3 067 0 2 6\n",
       "1 67 0 0 1 5\n1 3 67 0 2 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("in.txt", c.text);
    ASSERT_TRUE(convert("in.txt")) << error_;
    const std::string ped = read("out.ped");
    EXPECT_EQ(ped.substr(ped.find('\n') + 1), c.written);
  }
}

// A text id anywhere in a family renumbers that family only, parents who
// have no record of their own included; other families keep their ids.
// An id longer than the writer's buffer goes out whole, in its place.
TEST_F(Conversion, AnIdLongerThanTheOutputBufferReachesTheKeyWhole) {
  const std::string long_id(200000, 'x');
  write("long.csv", "famid,id,dadid,momid,sex,height\nF1," + long_id +
                        ",NA,NA,M,170\nF1,B,NA,NA,F,160\n");
  ASSERT_TRUE(convert("long.csv")) << error_;
  EXPECT_EQ(read("out.key"),
            "fam\tid\torig_fam\torig_id\tfile\tline\n"
            "1\t1\tF1\t" +
                long_id +
                "\tlong.csv\t2\n"
                "1\t2\tF1\tB\tlong.csv\t3\n");
}

TEST_F(Conversion, OnlyFamiliesWithTextIdsAreRenumbered) {
  write("mixed.txt",
        "fam id fa mo sex t\n"
        "7 70 0 0 1 1\n"
        "7 71 70 0 2 2\n"
        "8 A 0 0 1 3\n"
        "8 B A M9 1 4\n"
        "8 A 0 0 1 5\n");
  ASSERT_TRUE(convert("mixed.txt", "", "", {})) << error_;
  EXPECT_EQ(read("out.ped"),
            "fam id fa mo sex t\n"
            "7 70 0 0 1 1\n"
            "7 71 70 0 2 2\n"
            "8 1 0 0 1 3\n"
            "8 2 1 3 1 4\n"
            "8 1 0 0 1 5\n");  // a person listed twice stays listed twice
}

TEST_F(Conversion, FamWithPhenotypeFile) {
  write("study.fam",
        "F1 I1 0 0 1 -9\nF1 I2 0 0 2 -9\nF1 I3 I1 I2 2 -9\nF2 I9 0 0 0 -9\n");
  write("study.pheno", "FID IID bmi height\nF1 I1 22.5 -9\nF1 I3 21 170\nF3 I4 1 2\n");
  ASSERT_TRUE(convert("study.fam", "height", "study.pheno")) << error_;
  EXPECT_EQ(read("out.ped"),
            "fam id fa mo sex height\n"
            "1 1 0 0 1 -9\n"
            "1 2 0 0 2 -9\n"
            "1 3 1 2 2 170\n"
            "2 1 0 0 0 -9\n");
  EXPECT_EQ(summary_.missing, 3);
  // Several traits: the user must choose one.
  EXPECT_FALSE(convert("study.fam", "", "study.pheno"));
  EXPECT_NE(error_.find("several traits; choose one with --trait NAME: bmi height"),
            std::string::npos)
      << error_;
}

// A trait value that is neither a number nor a missing spelling is taken as
// missing and counted, the first few named with their lines; the spellings
// of a missing value, the missing code and a decimal comma are not, nor the
// trait of a record lost whole.
TEST_F(Conversion, ValuesTakenAsMissingAreCountedAndNamed) {
  write("slips.csv",
        "famid,id,dadid,momid,sex,height\n"
        "F1,P1,NA,NA,M,1O2.5\n"      // 2
        "F1,P2,NA,NA,F,NA\n"         // 3
        "F1,P3,P1,P2,M,\n"           // 4
        "F1,P4,P1,P2,F,<150\n"       // 5
        "F1,P5,P1,P2,M,.\n"          // 6
        "F1,P6,P1,P2,M,\"171,4\"\n"  // 7
        "F1,P7,P1,P2,M,-9\n"         // 8
        "NA,P8,P1,P2,M,tall\n"       // 9: no family, the record is lost
        "F1,P9,P1,P2,F,173.5cm\n"    // 10
        "F1,P10,P1,P2,F,NaN\n");     // 11
  ASSERT_TRUE(convert("slips.csv", "", "", {"-9"})) << error_;
  EXPECT_EQ(summary_.taken_as_missing.count, 3u);
  EXPECT_EQ(summary_.missing, 8);
  EXPECT_EQ(describe(summary_.taken_as_missing),
            "3 trait values are not numbers and are taken as missing: line 2 \"1O2.5\", "
            "line 5 \"<150\", line 10 \"173.5cm\"");
  // Without -9 as the missing code, -9 is a value; past the first few the
  // rest are counted.
  write("many.csv",
        "famid,id,dadid,momid,sex,h\n1,1,0,0,1,a\n1,2,0,0,2,b\n"
        "1,3,1,2,1,c\n1,4,1,2,1,-9\n1,5,1,2,1,d\n1,6,1,2,1,e\n");
  ASSERT_TRUE(convert("many.csv")) << error_;
  EXPECT_EQ(describe(summary_.taken_as_missing),
            "5 trait values are not numbers and are taken as missing: line 2 \"a\", "
            "line 3 \"b\", line 4 \"c\", and 2 more");
  EXPECT_EQ(summary_.missing, 5);
  // Past the first ten, the log counts the rest, without a made-up value.
  std::string more = "famid,id,dadid,momid,sex,h\n";
  for (int id = 1; id <= 12; ++id) more += "1," + std::to_string(id) + ",0,0,1,?\n";
  write("more.csv", more);
  ASSERT_TRUE(convert("more.csv")) << error_;
  EXPECT_NE(
      messages_.find("more.csv:11: family 1 individual 10: trait \"?\" is not a "
                     "number\nmore.csv: 2 more trait values are not numbers and are "
                     "taken as missing\n"),
      std::string::npos)
      << messages_;
  // Findings of one kind differ in their text and field: the count of the
  // rest names the last of them as it is.
  std::string sexes = "famid,id,dadid,momid,sex,h\n";
  for (int id = 1; id <= 12; ++id)
    sexes += "1," + std::to_string(id) + ",0,0," + (id < 12 ? "0" : "X") + ",1\n";
  write("sexes.csv", sexes);
  ASSERT_TRUE(convert("sexes.csv")) << error_;
  EXPECT_NE(
      messages_.find("sexes.csv: 2 more records of this kind; the last, line 13: sex "
                     "\"X\" is not M, F, 1 or 2\n"),
      std::string::npos)
      << messages_;
  // A joined trait stands in the phenotype file, and its line is named there.
  write("study.fam", "F1 I1 0 0 1 -9\nF1 I2 0 0 2 -9\nF1 I3 I1 I2 2 -9\n");
  write("study.pheno", "FID IID bmi\nF1 I3 x\nF1 I1 22.5\nF1 I2 -9\n");
  ASSERT_TRUE(convert("study.fam", "bmi", "study.pheno")) << error_;
  EXPECT_EQ(describe(summary_.taken_as_missing),
            "1 trait value is not a number and is taken as missing: study.pheno line 2 "
            "\"x\"");
  // An example of R's write.csv without a slip: none.
  write("clean.csv",
        "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"h\"\n"
        "\"F1\",\"P1\",NA,NA,\"M\",NA\n\"F1\",\"P2\",NA,NA,\"F\",1.5\n");
  ASSERT_TRUE(convert("clean.csv")) << error_;
  EXPECT_EQ(summary_.taken_as_missing.count, 0u);
  EXPECT_EQ(describe(summary_.taken_as_missing), "");
}

// An unknown sex of someone who is nobody's parent does not enter the
// screen: written as 1 when the user asks; a parent's stays unknown.
TEST_F(Conversion, UnknownSexOfNonParentsWhenAsked) {
  write("sex.ped", "fam id fa mo sex h\n1 1 0 0 0 5\n1 2 0 0 2 6\n1 3 1 2 0 7\n");
  prep::ConversionJob job;
  job.source.input = path("sex.ped");
  job.source.unknown_sex_ok = true;
  job.output = path("out.ped");
  job.key = prep::key_path_for(job.output);
  ASSERT_TRUE(prep::convert_pedigree(
      job, summary_, [](const prep::ConversionMessage&) {}, error_))
      << error_;
  EXPECT_EQ(read("out.ped"),
            "fam id fa mo sex h\n1 1 0 0 0 5\n1 2 0 0 2 6\n1 3 1 2 1 7\n");
  EXPECT_EQ(summary_.sex_filled, 1);
  EXPECT_TRUE(summary_.unknown_sex);
}

TEST_F(Conversion, UnusableInputsAreRefusedAndNeverOverwritten) {
  write("two.csv", "famid,id,dadid,momid,sex,h,w\n1,1,0,0,1,2,3\n");
  EXPECT_FALSE(convert("two.csv"));
  EXPECT_NE(error_.find("several trait columns"), std::string::npos) << error_;
  EXPECT_FALSE(convert("two.csv", "weight"));
  EXPECT_NE(error_.find("no trait column named 'weight'; the traits are h w"),
            std::string::npos);

  write("noroles.csv", "a,b,c,d,e,f\nx,y,z,1,1,2\n");
  EXPECT_FALSE(convert("noroles.csv"));
  EXPECT_NE(
      error_.find("no column found for the family (--fam NAME), individual (--id "
                  "NAME), father (--father NAME), mother (--mother NAME), sex (--sex "
                  "NAME); the columns are a, b, c, d, e, f"),
      std::string::npos)
      << error_;
  EXPECT_TRUE(summary_.usage_error);

  write("infinite.csv", "famid,id,dadid,momid,sex,h\n1,1,0,0,1,1e400\n1,2,0,0,2,inf\n");
  EXPECT_FALSE(convert("infinite.csv"));
  EXPECT_NE(messages_.find(
                "infinite.csv:2: error: trait \"1e400\" is not a finite 4-byte real"),
            std::string::npos)
      << messages_;
  EXPECT_NE(messages_.find("infinite.csv:3: error: trait \"inf\""), std::string::npos);

  write("out.ped", "fam id fa mo sex h\n1 1 0 0 1 2\n");
  const std::string before = read("out.ped");
  EXPECT_FALSE(convert("out.ped"));
  EXPECT_NE(error_.find("is an input file"), std::string::npos) << error_;
  EXPECT_EQ(read("out.ped"), before);
}

}  // namespace
