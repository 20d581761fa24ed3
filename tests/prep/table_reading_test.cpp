// Reading the tables people hold: forms, headers, quotes, and files that
// are no tables at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "prep/field_split.h"
#include "prep/table_reader.h"

namespace {

// Keeps only the first fields.count texts, since fields.text can hold more slots than the line has
// fields; the split itself must succeed.
std::vector<std::string> split(const std::string& line, prep::Separator separator) {
  prep::Fields fields;
  std::string error;
  EXPECT_TRUE(prep::split_fields(line, separator, fields, error)) << error;
  return {fields.text.begin(), fields.text.begin() + static_cast<long>(fields.count)};
}

using Strings = std::vector<std::string>;

// A doubled quote inside a quoted field stands for one quote, and two commas in a row give an
// empty field, so the first line yields five fields.
TEST(FieldSplit, QuotesSeparatorsAndBlanks) {
  EXPECT_EQ(split("\"F1\",\"A, B\",NA,,\"say \"\"hi\"\"\"", prep::Separator::comma),
            (Strings{"F1", "A, B", "NA", "", "say \"hi\""}));
  // A TSV field keeps its inner blanks.
  EXPECT_EQ(split("1\tseen in 2019\t 3 ", prep::Separator::tab),
            (Strings{"1", "seen in 2019", "3"}));
  // With blanks as the separator, runs of spaces and tabs both part fields and blanks at either
  // end are dropped; the decimal comma in 177,9 stays inside its field.
  EXPECT_EQ(split("  1  101\t0 0 1 177,9 ", prep::Separator::blanks),
            (Strings{"1", "101", "0", "0", "1", "177,9"}));
  // A trailing semicolon ends the line with one more, empty, field.
  EXPECT_EQ(split("a;\"b;c\";", prep::Separator::semicolon), (Strings{"a", "b;c", ""}));
  // A line of blanks alone has no fields at all, not one empty field.
  EXPECT_TRUE(split("   ", prep::Separator::blanks).empty());
}

// Each message starts with its 1-based column: the unclosed quote opens at column 3 of `1,"F01,2`,
// and the 1 after the closing quote of `"F0"1,2` stands at column 5.
TEST(FieldSplit, BrokenQuotingIsReportedWithItsColumn) {
  prep::Fields fields;
  std::string error;
  EXPECT_FALSE(prep::split_fields("1,\"F01,2", prep::Separator::comma, fields, error));
  EXPECT_EQ(error, "3: quote not closed on this line");
  EXPECT_FALSE(prep::split_fields("\"F0\"1,2", prep::Separator::comma, fields, error));
  EXPECT_EQ(error, "5: text after a closing quote");
  // 2 * kMostFields + 10 commas make 2 * kMostFields + 11 empty fields, over the field limit
  // whatever kMostFields is.
  const std::string wide(2 * prep::kMostFields + 10, ',');
  EXPECT_FALSE(prep::split_fields(wide, prep::Separator::comma, fields, error));
  EXPECT_NE(error.find("more than 100000 fields"), std::string::npos);
}

// The outcome of one open: ok and error from open_table_stream, and the reader that close_table
// must close when ok is true.
struct Opened {
  bool ok;
  std::string error;
  prep::TableReader table;
};

// Opens `text` as a table named `name`; the reader is closed by the caller.
void open_text(Opened& opened, const std::string& text, const std::string& name = "t.txt",
               const std::string& form = "auto") {
  // The text goes into an unnamed temporary file, rewound so that the reader starts at its first
  // byte; the test closes the file itself only when opening failed, and otherwise leaves it with
  // the reader.
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  opened.ok =
      prep::open_table_stream(opened.table, file, name, form, false, opened.error);
  if (!opened.ok) std::fclose(file);
}

// Form, header and column count are settled at opening, from the file name and the first line,
// before any row is asked for.
TEST(TableReader, RecognisesFormAndHeaderFromTheFirstLine) {
  struct Case {
    const char* text;
    const char* name;
    prep::TableForm form;
    bool header;
    std::size_t columns;
  };
  const Case cases[] = {
      {"\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"height\"\n", "a.csv",
       prep::TableForm::csv, true, 6},
      {"FID\tIID\tPAT\tMAT\tSEX\tbmi\tage\n", "a.tsv", prep::TableForm::tsv, true, 7},
      {"fam;id;fa;mo;sex;h\n1;1;0;0;1;177,9\n", "a.txt", prep::TableForm::semicolon, true,
       6},
      {"FAMID ID FATHER MOTHER SEX HEIGHT\n", "a.ped", prep::TableForm::ped, true, 6},
      // Five names: the sixth column is the trait.
      {"FAMID ID FATHER MOTHER SEX\n1 1 0 0 1 3\n", "a.ped", prep::TableForm::ped, true,
       6},
      // No header: the first line is a record.
      {"1 101 0 0 1 177,9\n", "a.ped", prep::TableForm::ped, false, 6},
      {"F1 I1 0 0 2 -9\n", "study.fam", prep::TableForm::fam, false, 6},
      {"\xEF\xBB\xBF"
       "famid,id,dadid,momid,sex,h\r\n",
       "excel.csv", prep::TableForm::csv, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Opened opened;
    open_text(opened, c.text, c.name);
    ASSERT_TRUE(opened.ok) << opened.error;
    EXPECT_EQ(opened.table.form, c.form);
    EXPECT_EQ(opened.table.has_header, c.header);
    // names has one entry per column whether or not a header named them, so a headerless file
    // still counts 6.
    EXPECT_EQ(opened.table.names.size(), c.columns);
    prep::close_table(opened.table);
  }
}

TEST(TableReader, FilesThatAreNoTablesGetALineAndColumn) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string message;  // expected in the error
  };
  const Case cases[] = {
      {"", "t.txt: the file holds no table"},
      {"\n  \n", "t.txt: the file holds no table"},
      {"fam id fa mo sex h\n1 1 0 0 1 2\n1 2 0\x00"
       "0 1 2\n"s,
       "3:6: NUL byte"},
      {"fam id fa mo sex h\n1 1 0 0 1 2\n1 2 0 0 1 h\xFC"
       "he\n",
       "3:12: bytes that are not UTF-8"},
      {"fam id fa mo sex h\n" + std::string(prep::kLongestLine + 5, '1') + "\n",
       "2:1048577: line longer than"},
      {"\x7F"
       "ELF\x02\x01\x01\x00\x00"s,
       "1:8: NUL byte"},
  };
  // A file may fail at opening (the empty ones) or only once its rows are read, so the error is
  // checked in both cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Opened opened;
    open_text(opened, c.text);
    std::string error = opened.error;
    if (opened.ok) {
      prep::RowResult result;
      // Draws rows until something other than a row comes back, which for these files must be a
      // fault, not the end.
      while ((result = prep::next_row(opened.table, error)) == prep::RowResult::row) {
      }
      EXPECT_EQ(result, prep::RowResult::fault);
      prep::close_table(opened.table);
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(TableReader, HandsOutRowsWithTheirLineNumbers) {
  Opened opened;
  open_text(opened, "fam,id,fa,mo,sex,h\n\n1,1,0,0,1,2\n1,\"2,0,0,1,2\n1,3,0,0,1,2");
  ASSERT_TRUE(opened.ok);
  std::string error;
  std::vector<std::string> seen;
  for (;;) {
    const prep::RowResult result = prep::next_row(opened.table, error);
    // Only end stops the loop; a fault is recorded and the next call carries on.
    if (result == prep::RowResult::end) break;
    seen.push_back(std::to_string(opened.table.line_number) +
                   (result == prep::RowResult::row ? " row" : " bad " + error));
  }
  prep::close_table(opened.table);
  EXPECT_EQ(seen,
            (Strings{"3 row", "4 bad 4:3: quote not closed on this line", "5 row"}));
}

}  // namespace
