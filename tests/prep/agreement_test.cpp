// check, convert and pedscreen must agree on what a file means. For a file F
// and the file G that `pedscreen-prep convert F` writes:
//   check F exits 0  -> convert succeeds, pedscreen ends normally on F, and
//                       F's screen is G's (ids mapped back through G's key);
//   pedscreen ends normally on G -> check G exits 0;
//   check F exits 1  -> pedscreen does not end normally on F, or F's screen
//                       differs from G's (else a false alarm, or convert kept
//                       the misreading);
//   check F exits 2  -> convert refuses F too.
// The files are the worked example with each slip of a table, seeded
// variants of the real pedigrees with one slip each, and the example as a
// pedigree with its phenotype file and as a linkage pedigree with its .dat,
// each judged as the one file convert writes from them.
//
// A long run: PEDSCREEN_AGREEMENT_VARIANTS=2000 tests/agreement_test
// One variant again: PEDSCREEN_AGREEMENT_SEED=17 PEDSCREEN_AGREEMENT_VARIANTS=1 ...
// PEDSCREEN_AGREEMENT_VERBOSE=1 shows what each program did on every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "prep/gzip_text.h"
#include "prep/pedigree_slips.h"

namespace {

namespace fs = std::filesystem;

// The cases that break the agreement, with what each breaks: none known. A
// listed case that agrees, or breaks something else, fails the test, so the
// list can only shrink. Table cases are named by their slip, variants by
// seed ({"seed 17", "check-0"}).
const std::map<std::string, std::string> kKnownDisagreements = {};

// A seed names the same variant as long as the slip table and the folder of
// real pedigrees stay as they are. The sanitized programs run several times
// slower, so a sanitized build runs the first seeds only.
#ifdef __SANITIZE_ADDRESS__
constexpr int kDefaultVariants = 40;
#else
constexpr int kDefaultVariants = 150;
#endif

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Ran {
  int status = -1;  // exit status, 128 + signal when killed
  std::string out, err;
};

Ran run(const char* program, const std::vector<std::string>& args, const fs::path& dir,
        const std::string& input) {
  write(dir / ".in", input);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    const int in = ::open(".in", O_RDONLY);
    const int out = ::open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(127);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::alarm(120);  // a program that hangs is killed and shows as such
    ::execv(program, argv.data());
    ::_exit(127);
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  Ran ran;
  ran.status =
      WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  ran.out = slurp(dir / ".out");
  ran.err = slurp(dir / ".err");
  return ran;
}

// An id as pedscreen prints it: integers without sign or leading zeros.
std::string as_id(std::string text) {
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return text;
  const std::size_t digit = text.find_first_not_of('0');
  return digit == std::string::npos ? "0" : text.substr(digit);
}

// What a finished screen found, with ids in the file's own spelling.
struct Screen {
  std::vector<std::string> statistics;  // N, Mean, Var, SibCorr
  std::vector<std::string> parameters;  // E(D2), SD(D2), E(D2)+4SD(D2)
  std::vector<std::string> pairs;       // fam fa mo, then id trait for each sib, D2
  std::vector<std::string> outliers;    // fam id
};

// Maps a converted file's family and person numbers to the original ones.
struct Key {
  std::map<std::string, std::string> family;
  std::map<std::pair<std::string, std::string>, std::string> person;
  bool identity = true;

  std::string fam(const std::string& f) const {
    if (identity) return f;
    auto it = family.find(f);
    return it == family.end() ? "?" + f : it->second;
  }
  std::string id(const std::string& f, const std::string& i) const {
    if (identity || i == "0") return i;
    auto it = person.find({f, i});
    return it == person.end() ? "?" + i : it->second;
  }
};

Key read_key(const std::string& text) {
  Key key;
  key.identity = false;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 4) continue;
    key.family[cells[0]] = as_id(cells[2]);
    key.person[{cells[0], cells[1]}] = as_id(cells[3]);
  }
  return key;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> found;
  std::istringstream in(line);
  for (std::string word; in >> word;) found.push_back(word);
  return found;
}

Screen read_screen(const std::string& report, const Key& key) {
  Screen screen;
  std::istringstream lines(report);
  enum { kNone, kOutliers, kStatistics, kPairs } part = kNone;
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = words(line);
    if (line.find("IDENTIFIED AS WITHIN-FAMILY") != std::string::npos) {
      part = kOutliers;
    } else if (line.find("SibCorr") != std::string::npos) {
      part = kStatistics;
    } else if (line.rfind("E(D2)", 0) == 0 || line.rfind("SD(D2)", 0) == 0) {
      screen.parameters.push_back(line.substr(line.find('=') + 1));
    } else if (w.size() == 8 && w[0] == "fam") {
      part = kPairs;
    } else if (part == kOutliers && w.size() == 2) {
      screen.outliers.push_back(key.fam(w[0]) + " " + key.id(w[0], w[1]));
    } else if (part == kStatistics && w.size() >= 6) {
      const std::size_t n = w.size();
      screen.statistics = {w[n - 6], w[n - 3], w[n - 2], w[n - 1]};
      part = kNone;
    } else if (part == kPairs && w.size() == 8) {
      std::string one = key.id(w[0], w[3]) + " " + w[5];
      std::string two = key.id(w[0], w[4]) + " " + w[6];
      if (two < one) std::swap(one, two);
      screen.pairs.push_back(key.fam(w[0]) + " " + key.id(w[0], w[1]) + " " +
                             key.id(w[0], w[2]) + " " + one + " " + two + " " + w[7]);
    } else if (w.empty() && part == kOutliers) {
      part = kNone;
    }
  }
  // A joined family may list its pairs and outliers in another order.
  std::sort(screen.pairs.begin(), screen.pairs.end());
  std::sort(screen.outliers.begin(), screen.outliers.end());
  return screen;
}

std::string first_difference(const Screen& f, const Screen& g) {
  const auto differ = [](const char* what, const std::vector<std::string>& a,
                         const std::vector<std::string>& b) -> std::string {
    if (a == b) return "";
    std::size_t k = 0;
    while (k < a.size() && k < b.size() && a[k] == b[k]) ++k;
    const auto at = [k](const std::vector<std::string>& v) {
      return k < v.size() ? "\"" + v[k] + "\"" : std::string("(none)");
    };
    return std::string(what) + " differ (" + std::to_string(a.size()) + " on F, " +
           std::to_string(b.size()) + " on G), first " + at(a) + " on F, " + at(b) +
           " on G";
  };
  for (const std::string& found :
       {differ("statistics", f.statistics, g.statistics),
        differ("E(D2) lines", f.parameters, g.parameters),
        differ("pairs", f.pairs, g.pairs), differ("outliers", f.outliers, g.outliers)})
    if (!found.empty()) return found;
  return "";
}

std::string head(const std::string& text, int lines = 6) {
  std::istringstream in(text);
  std::string kept, line;
  for (int k = 0; k < lines && std::getline(in, line); ++k) kept += "    " + line + "\n";
  return kept;
}

// A pedscreen run: how it ended and, when normally, its screen.
struct Screening {
  bool normal = false;
  std::string how;
  std::string report;
};

Screening screen_file(const fs::path& dir, const char* program, const std::string& name,
                      const std::string& missing) {
  fs::remove(dir / "outlier.out");
  const Ran ran = run(program, {}, dir, name + "\n" + missing + "\n\n");
  Screening s;
  s.report = slurp(dir / "outlier.out");
  s.normal = ran.status == 0 &&
             s.report.find("QUANTITATIVE TRAIT STATISTICS") != std::string::npos;
  s.how = s.normal          ? "ended normally"
          : ran.status == 0 ? "stopped at structure errors"
                            : "ended with status " + std::to_string(ran.status) + ": " +
                                  head(ran.err, 3).substr(0, 200);
  return s;
}

struct Verdict {
  std::string broken;  // the properties broken, blank-separated; empty: agree
  std::string story;   // what each program did
};

// The text between the last `before` and the next `after`, if `before` occurs.
std::optional<std::string> between(const std::string& text, const std::string& before,
                                   const std::string& after) {
  const std::size_t start = text.rfind(before);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t from = start + before.size();
  const std::size_t end = text.find(after, from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The missing-value answer and the program of convert's
// "run: printf 'g.ped\n-9\n\n' | pedscreen", from what it said.
std::pair<std::string, const char*> screen_command(const std::string& said) {
  const auto command = between(said, "run: printf '", "\n");
  // The missing-value answer is the second line printf writes.
  std::string missing = "-9";
  if (command) {
    const std::size_t from = command->find("\\n"), to = command->find("\\n\\n'");
    if (from < to && to != std::string::npos)
      missing = command->substr(from + 2, to - from - 2);
  }
  const char* program = command && command->find("| pedscreen-large") != std::string::npos
                            ? PEDSCREEN_LARGE_BINARY
                            : PEDSCREEN_BINARY;
  return {missing, program};
}

// What follows convert in every judgement: G, the file convert wrote, is
// screened and checked, its screen (ids mapped back through its key) is
// compared with F's, and the properties are judged: check of the input
// exits 0 -> convert, pedscreen on F and on G agree; pedscreen ends
// normally on G -> check G exits 0; check exits 1 -> the screens differ;
// check exits 2 -> convert does not convert.
Verdict judged(const fs::path& dir, int check_status, const Ran& convert,
               const Screening& f, std::ostringstream& story) {
  const bool converted = convert.status == 0 && fs::exists(dir / "g.ped");
  const auto [missing_g, program_g] = screen_command(convert.err + convert.out);
  Screening g;
  if (converted) {
    g = screen_file(dir, program_g, "g.ped", missing_g);
    story << "  pedscreen G (missing " << missing_g << "): " << g.how << "\n";
  }
  int check_g = -1;
  if (g.normal) {
    const Ran ran =
        run(PEDSCREEN_PREP_BINARY, {"check", "--missing", missing_g, "g.ped"}, dir, "");
    check_g = ran.status;
    story << "  check G: status " << check_g << "\n" << head(ran.err);
  }

  std::string difference = "G not screened";
  if (f.normal && g.normal) {
    difference = first_difference(read_screen(f.report, Key{}),
                                  read_screen(g.report, read_key(slurp(dir / "g.key"))));
    story << "  screens: " << (difference.empty() ? "equal" : difference) << "\n";
  }
  const bool agree = converted && f.normal && g.normal && difference.empty();

  std::string broken;
  if (check_status == 0 && !agree) broken += " check-0";
  if (g.normal && check_g != 0) broken += " check-G";
  if (check_status == 1 && agree) broken += " check-1";
  if (check_status == 2 && converted) broken += " check-2";
  if (check_status < 0 || check_status > 2) broken += " check-status";
  return Verdict{broken.empty() ? "" : broken.substr(1), story.str()};
}

// Runs the four programs on `bytes` in `dir` and judges the agreement. With
// `compressed`, check and convert read F as a gzip file, pedscreen the text
// it holds.
Verdict judge(const fs::path& dir, const std::string& bytes, bool compressed = false) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  write(dir / "f.ped", bytes);
  const std::string input = compressed ? "f.ped.gz" : "f.ped";
  if (compressed) write(dir / input, gzip_text::compressed(bytes));
  std::ostringstream story;

  const Ran check = run(PEDSCREEN_PREP_BINARY, {"check", input}, dir, "");
  // The answer check assumes at pedscreen's missing-value prompt; it names it.
  const std::string missing_f = between(check.err, "missing value ", ")").value_or("-9");
  story << "  check F: status " << check.status << ", missing value " << missing_f << "\n"
        << head(check.err);

  const Ran convert =
      run(PEDSCREEN_PREP_BINARY, {"convert", input, "-o", "g.ped"}, dir, "");
  story << "  convert F: status " << convert.status << "\n"
        << head(convert.err + convert.out);

  const Screening f = screen_file(dir, PEDSCREEN_BINARY, "f.ped", missing_f);
  story << "  pedscreen F (missing " << missing_f << "): " << f.how << "\n";
  return judged(dir, check.status, convert, f, story);
}

// The same records in other files (a pedigree and its phenotype file, a
// linkage pedigree and its .dat) against one file F in pedscreen's layout,
// judged as above with those files, read with `options`, in the place of
// F's check and convert.
Verdict judge_files(const fs::path& dir, const std::string& one_file,
                    const std::map<std::string, std::string>& files,
                    const std::vector<std::string>& options) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  write(dir / "f.ped", one_file);
  for (const auto& [name, bytes] : files) write(dir / name, bytes);
  std::ostringstream story;
  std::vector<std::string> check_args{"check"}, convert_args{"convert"};
  check_args.insert(check_args.end(), options.begin(), options.end());
  convert_args.insert(convert_args.end(), options.begin(), options.end());
  convert_args.insert(convert_args.end(), {"-o", "g.ped"});
  const Ran check = run(PEDSCREEN_PREP_BINARY, check_args, dir, "");
  story << "  check files: status " << check.status << "\n" << head(check.err);
  const Ran convert = run(PEDSCREEN_PREP_BINARY, convert_args, dir, "");
  story << "  convert files: status " << convert.status << "\n"
        << head(convert.err + convert.out);
  const Screening f = screen_file(dir, PEDSCREEN_BINARY, "f.ped", "-9");
  story << "  pedscreen F: " << f.how << "\n";
  return judged(dir, check.status, convert, f, story);
}

const char* kMeaning =
    "check-0: check passed F but convert, pedscreen on F and on G do not agree; "
    "check-G: pedscreen ends normally on G but check G fails; "
    "check-1: check failed F but F and G screen alike (false alarm); "
    "check-2: check cannot read F but convert converts it";

// Control characters and bytes past ASCII as escapes, so that a failure
// shows what the slipped line holds.
std::string visible(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      shown += char(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += c == '\t' ? "\\t" : c == '\r' ? "\\r" : escape;
    }
  }
  return shown;
}

// Holds one case's verdict to the list of known disagreements.
void expect_agreement(const std::string& name, const Verdict& v,
                      const std::string& what) {
  const auto known = kKnownDisagreements.find(name);
  if (std::getenv("PEDSCREEN_AGREEMENT_VERBOSE"))
    std::printf("%s: %s\n%s%s", name.c_str(),
                v.broken.empty() ? "agrees" : v.broken.c_str(), visible(what).c_str(),
                v.story.c_str());
  if (known == kKnownDisagreements.end()) {
    if (!v.broken.empty())
      ADD_FAILURE() << name << " breaks " << v.broken << "\n"
                    << visible(what) << v.story << "(" << kMeaning << ")";
  } else if (v.broken.empty()) {
    ADD_FAILURE() << name << " now agrees, remove it from the list of known "
                  << "disagreements\n"
                  << visible(what) << v.story;
  } else {
    EXPECT_EQ(v.broken, known->second)
        << name << " breaks other properties than listed\n"
        << visible(what) << v.story << "(" << kMeaning << ")";
  }
}

class Agreement : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("prep-agree-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(Agreement, EverySlipOfTheTableOnTheExample) {
  const slips::Draft example =
      slips::read_draft(slurp(fs::path(PEDSCREEN_EXAMPLES) / "family.ped"));
  {
    const Verdict clean = judge(dir_, example.bytes());
    expect_agreement("clean example", clean, "input: the example as it is\n");
  }
  // The table takes the first place each slip can fall.
  const slips::Chooser first = [](std::size_t) { return std::size_t{0}; };
  for (const slips::Slip& slip : slips::all()) {
    slips::Draft draft = example;
    const auto where = slip.apply(draft, first);
    ASSERT_TRUE(where) << slip.name;
    const Verdict v = judge(dir_, draft.bytes());
    expect_agreement(slip.name, v,
                     std::string("slip: ") + slip.kind + ", " + slip.name +
                         "\ninput: the example with " + *where + "\n");
  }
}

// Compressed, a file means what its text means: the example and a few of
// its slips, read by check and convert as gzip files.
TEST_F(Agreement, GzipFilesAgreeAsTheirText) {
  const slips::Draft example =
      slips::read_draft(slurp(fs::path(PEDSCREEN_EXAMPLES) / "family.ped"));
  expect_agreement("gzip: clean example", judge(dir_, example.bytes(), true),
                   "input: the example as it is, compressed\n");
  const slips::Chooser first = [](std::size_t) { return std::size_t{0}; };
  const std::vector<slips::Slip>& all = slips::all();
  for (std::size_t k = 0; k < all.size(); k += 5) {
    slips::Draft draft = example;
    const auto where = all[k].apply(draft, first);
    ASSERT_TRUE(where) << all[k].name;
    expect_agreement(std::string("gzip: ") + all[k].name,
                     judge(dir_, draft.bytes(), true),
                     std::string("slip: ") + all[k].kind + ", " + all[k].name +
                         "\ninput: the example with " + *where + ", compressed\n");
  }
}

// A mother written +104 is person 104, as pedscreen reads her: the
// converted file screens as the original does (43 pairs, SibCorr 0.0147).
TEST_F(Agreement, ASignedIdIsThePersonOfItsNumber) {
  const fs::path file =
      fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees" / "kinship2_sampleped.ped";
  if (!fs::exists(file)) GTEST_SKIP() << "no real pedigrees beside the project";
  slips::Draft draft = slips::read_draft(slurp(file));
  bool written = false;
  for (slips::Line& line : draft.lines)
    if (line.fields.size() == 6 && line.fields[1] == "112" && line.fields[3] == "104") {
      line.fields[3] = "+104";
      written = true;
    }
  ASSERT_TRUE(written);
  const Verdict v = judge(dir_, draft.bytes());
  expect_agreement("mother of 112 written +104", v, "input: kinship2_sampleped.ped\n");
  // The last screen judged is the converted file's.
  const Screen g = read_screen(slurp(dir_ / "outlier.out"), Key{});
  EXPECT_EQ(g.pairs.size(), 43u);
  ASSERT_EQ(g.statistics.size(), 4u);
  EXPECT_EQ(g.statistics[3], "0.0147");
}

// The worked example as a study keeps it: a CSV pedigree, and its heights
// in a phenotype file matched on FID and IID, or on the id alone.
TEST_F(Agreement, APhenotypeJoinScreensAsTheOneFile) {
  const std::string example = slurp(fs::path(PEDSCREEN_EXAMPLES) / "family.ped");
  std::string pedigree = "famid,id,fa,mo,sex\n", by_both = "FID,IID,height\n",
              by_id = "\"id\";\"height\"\n";
  std::istringstream lines(example);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::vector<std::string> w = words(line);
    if (w.size() != 6) continue;
    pedigree += w[0] + "," + w[1] + "," + w[2] + "," + w[3] + "," + w[4] + "\n";
    by_both += w[0] + "," + w[1] + "," + w[5] + "\n";
    by_id += "\"" + w[1] + "\";" + w[5] + "\n";
  }
  expect_agreement(
      "joined on FID and IID",
      judge_files(dir_, example, {{"pedigree.csv", pedigree}, {"height.csv", by_both}},
                  {"pedigree.csv", "--pheno", "height.csv"}),
      "input: the example as a CSV pedigree and a CSV of FID,IID,height\n");
  expect_agreement(
      "joined on the id alone",
      judge_files(dir_, example, {{"pedigree.csv", pedigree}, {"height.txt", by_id}},
                  {"pedigree.csv", "--pheno", "height.txt"}),
      "input: the example as a CSV pedigree and a semicolon file of "
      "id;height\n");
}

// The worked example as a linkage program keeps it: no header, the height
// among an affection status, a covariate, a marker's two alleles and a
// second trait, missing written x, the columns named by a .dat; plain and
// compressed.
TEST_F(Agreement, ALinkagePedigreeScreensAsTheOneFile) {
  const std::string example = slurp(fs::path(PEDSCREEN_EXAMPLES) / "family.ped");
  const std::string dat = "A affected\nT height\nC age\nM D1S243\nT weight\nS2 notes\n";
  std::string linkage;
  std::istringstream lines(example);
  std::string line;
  std::getline(lines, line);  // the header
  for (int k = 0; std::getline(lines, line); ++k) {
    const std::vector<std::string> w = words(line);
    if (w.size() != 6) continue;
    const std::string height = w[5] == "-9" ? "x" : w[5];
    linkage += w[0] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + "  " +
               std::to_string(1 + k % 2) + " " + height + " " + std::to_string(20 + k) +
               "  1 2  " + (k % 3 ? std::to_string(60 + k) : "x") + "  a b\n";
  }
  const std::vector<std::string> options{"family.pre", "--dat", "family.dat", "--trait",
                                         "height"};
  expect_agreement(
      "linkage layout",
      judge_files(dir_, example, {{"family.pre", linkage}, {"family.dat", dat}}, options),
      "input: the example as a linkage pedigree with its .dat\n");
  expect_agreement("linkage layout, compressed",
                   judge_files(dir_, example,
                               {{"family.pre", gzip_text::compressed(linkage)},
                                {"family.dat", gzip_text::compressed(dat)}},
                               options),
                   "input: the example as a linkage pedigree with its .dat, both gzip\n");
}

TEST_F(Agreement, SeededVariantsOfTheRealPedigrees) {
  const fs::path folder = fs::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
  if (!fs::is_directory(folder)) {
    std::printf("skipped: no real pedigrees: ../shared/testdata/pedigrees is absent\n");
    GTEST_SKIP() << "no real pedigrees: ../shared/testdata/pedigrees is absent";
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".ped") names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  std::vector<slips::Draft> sources;
  for (const std::string& name : names)
    sources.push_back(slips::read_draft(slurp(folder / name)));

  const char* count = std::getenv("PEDSCREEN_AGREEMENT_VARIANTS");
  const char* start = std::getenv("PEDSCREEN_AGREEMENT_SEED");
  const long variants = count ? std::atol(count) : kDefaultVariants;
  const long first_seed = start ? std::atol(start) : 1;
  std::map<std::string, std::pair<int, int>> by_kind;  // kind -> (variants, disagreeing)
  for (long seed = first_seed; seed < first_seed + variants; ++seed) {
    const slips::Variant variant = slips::make_variant(std::uint64_t(seed), sources);
    const Verdict v = judge(dir_, variant.bytes);
    const std::string name = "seed " + std::to_string(seed);
    expect_agreement(name, v,
                     std::string("slip: ") + variant.slip->kind + ", " +
                         variant.slip->name + "\ninput: " + names[variant.source] +
                         " with " + variant.where + "\n");
    auto& tally = by_kind[variant.slip->kind];
    ++tally.first;
    if (!v.broken.empty()) ++tally.second;
  }
  std::printf("variants %ld from seed %ld; disagreeing by slip kind:", variants,
              first_seed);
  for (const auto& [kind, tally] : by_kind)
    std::printf(" %s %d/%d;", kind.c_str(), tally.second, tally.first);
  std::printf("\n");
}

}  // namespace
