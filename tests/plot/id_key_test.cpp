/*
 * Tests the reader of the tab-separated id key, which maps a record's fam and id numbers to the
 * original family and person ids and their source file and line. The key is read from text by
 * read_id_key and from disk by read_id_key_file, and the two must reject the same inputs with the
 * same message, the file form adding its path in front. A filter can limit which people are kept,
 * but every line is still checked, and each error names its line.
 */
#include "plot/id_key.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace plot {
namespace {

constexpr const char* kHeader = "fam\tid\torig_fam\torig_id\tfile\tline\n";

TEST(IdKey, ReadsTheOriginalIdsOfEachRecord) {
  IdKey key;
  std::string error;
  // The three records cover an id with a space, a CRLF ending whose carriage return must not end
  // up in "ben jr", a negative fam, a non-ASCII family, an empty original id and markup characters
  // in the file name.
  ASSERT_TRUE(read_id_key(std::string(kHeader) + "1\t1\tSMITH\tanna\tstudy.csv\t2\n"
                                                 "1\t2\tSMITH\tben jr\tstudy.csv\t3\r\n"
                                                 "-2\t17\t\xC3\x98stby\t\t<b>.csv\t9\n",
                          key, error))
      << error;
  ASSERT_NE(key.find("1", "2"), nullptr);
  EXPECT_EQ(key.find("1", "2")->id, "ben jr");
  EXPECT_EQ(key.find("-2", "17")->fam, "\xC3\x98stby");
  EXPECT_EQ(key.find("-2", "17")->id, "");
  // A lookup uses fam and id in that order: fam 2, id 1 is absent even though fam 1, id 2 is
  // present.
  EXPECT_EQ(key.find("2", "1"), nullptr);
  // Reading into a key that already holds records leaves only the new ones, so a header-only key
  // ends with by_number empty.
  ASSERT_TRUE(read_id_key(kHeader, key, error)) << error;  // a key of no records
  EXPECT_TRUE(key.by_number.empty());
}

// A picture needs the names of a few people of a large key: only those are
// kept, but every line is still checked.
TEST(IdKey, AFilteredKeyKeepsOnlyThePeopleAsked) {
  const std::string text = std::string(kHeader) + "1\t1\tA\ta\ts.csv\t2\n" +
                           "1\t2\tA\tb\ts.csv\t3\n" + "100000\t2\tB\tc\ts.csv\t4\n";
  // A wanted person who is absent from the key, here fam 7, id 7, is not an error; only fam
  // 100000, id 2 is found and kept.
  const KeyFilter wanted = {{"100000", "2"}, {"7", "7"}};
  IdKey key;
  std::string error;
  ASSERT_TRUE(read_id_key(text, key, error, &wanted)) << error;
  ASSERT_EQ(key.by_number.size(), 1u);
  EXPECT_EQ(key.find("100000", "2")->id, "c");
  EXPECT_FALSE(read_id_key(text + "1\tx\tA\ta\ts.csv\t5\n", key, error, &wanted));
  EXPECT_NE(error.find("line 5"), std::string::npos) << error;
}

TEST(IdKey, BadKeysNameTheLine) {
  const std::string header = kHeader;
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", "", "is empty"},
      {"no header", "1\t1\ta\tb\tf\t2\n", "line 1: expected the header"},
      {"too few fields", header + "1\t1\ta\tb\tf\t2\n1\t2\ta\tb\n",
       "line 3: expected 6 tab-separated fields, found 4"},
      {"blank line inside", header + "\n1\t1\ta\tb\tf\t2\n", "line 2: expected 6"},
      {"not a number", header + "1\tx7\ta\tb\tf\t2\n",
       "line 2: fam and id must be whole numbers"},
      {"line not a number", header + "1\t1\ta\tb\tf\tsecond\n",
       "line 2: line must be a whole number"},
      {"listed twice", header + "1\t1\ta\tb\tf\t2\n1\t1\tc\td\tf\t3\n",
       "line 3: fam 1, id 1 is listed twice"},
      {"binary",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "line 1: expected the header"},
  };
  // The file is read line by line: it must judge every case as the text does.
  const std::string path = ::testing::TempDir() + "pedscreen_id_key_test.tsv";
  for (const auto& c : cases) {
    IdKey key;
    std::string error;
    EXPECT_FALSE(read_id_key(c.text, key, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_FALSE(read_id_key_file(path, key, error)) << c.what;
    // The file form reports the path, then ": ", then the same message the text form gives.
    EXPECT_TRUE(error.starts_with(path + ": " + c.message)) << c.what << ": " << error;
  }
  std::remove(path.c_str());
  IdKey key;
  std::string error;
  // A file that cannot be opened still fails with its path in front of the message.
  EXPECT_FALSE(read_id_key_file("no/such/key.tsv", key, error));
  EXPECT_TRUE(error.starts_with("no/such/key.tsv: ")) << error;
}

}  // namespace
}  // namespace plot
