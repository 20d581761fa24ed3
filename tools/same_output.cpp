// Runs two builds of pedscreen on the same inputs and reports every run whose
// console text, standard error, exit status or outlier.out differ by a byte.
// A change that must not alter the output is checked this way before it is
// merged: the old binary against the new one.
//
//   same_output OLD NEW SOURCE_ROOT [--generator PATH] [--mutants N] [--seed S]
//
// The inputs: examples/family.ped; the real pedigrees in
// SOURCE_ROOT/../shared/testdata/pedigrees when that folder exists; the bench
// inputs when --generator names bench/generate_pedigree; every file of the
// fuzz corpora (fuzz/corpus/run_fuzz as answers and pedigree, the others as
// pedigree files); and N hostile variants of family.ped (default 2000): a few
// bytes replaced, inserted or deleted, with varied answers.
//
// A run-time error report names the source line that failed; a refactoring
// moves those lines. Runs that differ only in that number are listed apart
// and do not fail the comparison. Exit status: 0 the same, 1 differences,
// 2 a usage or setup error.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kHangSeconds = 120;

struct Case {
  std::string label;
  std::string answers;                       // the console input
  std::map<std::string, std::string> files;  // name -> bytes, in the run's folder
  std::string pedigree_from;                 // a file to copy as the pedigree ...
  std::string pedigree_name;                 // ... under this name
};

struct Outcome {
  std::string out, err, report;
  bool has_report = false;
  int status = -1;  // exit status, or 128 + signal
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

Outcome run(const std::string& binary, const Case& c, const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, bytes] : c.files) write_file(dir / name, bytes);
  if (!c.pedigree_from.empty()) fs::copy_file(c.pedigree_from, dir / c.pedigree_name);
  write_file(dir / ".answers", c.answers);

  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open(".answers", O_RDONLY);
    const int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    alarm(kHangSeconds);  // survives exec: a hung run is killed
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0) {
    if (errno != EINTR) {
      std::perror("waitpid");
      std::exit(2);
    }
  }
  Outcome o;
  o.status =
      WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  o.out = read_file(dir / ".stdout");
  o.err = read_file(dir / ".stderr");
  if (fs::exists(dir / "outlier.out")) {
    o.has_report = true;
    o.report = fs::is_regular_file(dir / "outlier.out") ? read_file(dir / "outlier.out")
                                                        : std::string("(not a file)");
  }
  return o;
}

// The parts of two outcomes that differ, empty when none does.
std::string differences(const Outcome& a, const Outcome& b) {
  std::string parts;
  const auto note = [&](bool differ, const char* name) {
    if (differ) parts += parts.empty() ? name : std::string(", ") + name;
  };
  note(a.out != b.out, "console");
  note(a.err != b.err, "stderr");
  note(a.status != b.status, "status");
  note(a.has_report != b.has_report || a.report != b.report, "outlier.out");
  return parts;
}

std::string without_source_lines(const std::string& err) {
  static const std::regex line("At line [0-9]+ of file");
  return std::regex_replace(err, line, "At line * of file");
}

// FuzzedDataProvider::ConsumeRandomLengthString(256), as the whole-run fuzz
// harness splits its input: a backslash doubles itself, a backslash and any
// other byte end the answers.
Case from_run_corpus(const std::string& label, const std::string& bytes) {
  Case c;
  c.label = label;
  std::size_t k = 0;
  while (k < bytes.size() && c.answers.size() < 256) {
    const char next = bytes[k++];
    if (next == '\\' && k < bytes.size()) {
      if (bytes[k++] != '\\') break;
    }
    c.answers.push_back(next);
  }
  c.files["ped"] = bytes.substr(k);
  return c;
}

// splitmix64: the variants depend on the seed alone.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : next() % n; }
};

// The bytes the reader treats specially, and a few it should not see.
constexpr char kHostile[] = "0123456789 +-.eEdDqQ\t\r\n,/*'\"nNaAiIfF\\\0\x7f\xff";

Case mutant(const std::string& base, Random& random, int index) {
  static const char* const kAnswers[] = {
      "-9\n\n", "NO\n\n", "n\n\n",   "0\n\n",    "nan\n\n",  "1e40\n\n",  "-9,5\n\n",
      "\n\n",   "-9",     "'x'\n\n", "3*-9\n\n", "-9 /\n\n", "999999\n\n"};
  Case c;
  c.label = "variant " + std::to_string(index);
  std::string bytes = base;
  const std::size_t edits = 1 + random.below(8);
  for (std::size_t e = 0; e < edits; ++e) {
    const std::size_t at = random.below(bytes.size() + 1);
    const char byte = random.below(4) == 0 ? static_cast<char>(random.below(256))
                                           : kHostile[random.below(sizeof kHostile - 1)];
    switch (random.below(3)) {
      case 0:
        if (at < bytes.size()) bytes[at] = byte;
        break;
      case 1:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), byte);
        break;
      default:
        if (at < bytes.size()) bytes.erase(at, 1 + random.below(4));
        break;
    }
  }
  c.files["ped"] = bytes;
  c.answers = std::string("ped\n") + kAnswers[random.below(std::size(kAnswers))];
  return c;
}

Case pedigree_file(const std::string& label, const fs::path& path) {
  Case c;
  c.label = label;
  c.pedigree_from = path.string();
  c.pedigree_name = "in.ped";  // within the 20 characters the program keeps
  c.answers = "in.ped\n-9\n\n";
  return c;
}

std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> paths;
  if (!fs::is_directory(dir)) return paths;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: same_output OLD NEW SOURCE_ROOT [--generator PATH] "
                 "[--mutants N] [--seed S]\n");
    return 2;
  }
  const std::string old_binary = fs::absolute(argv[1]).string();
  const std::string new_binary = fs::absolute(argv[2]).string();
  const fs::path root = fs::absolute(argv[3]);
  std::string generator;
  long mutants = 2000;
  std::uint64_t seed = 20261212;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--generator")
      generator = fs::absolute(argv[i + 1]).string();
    else if (option == "--mutants")
      mutants = std::atol(argv[i + 1]);
    else if (option == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else {
      std::fprintf(stderr, "same_output: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  for (const std::string& binary : {old_binary, new_binary})
    if (access(binary.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "same_output: %s is not an executable\n", binary.c_str());
      return 2;
    }
  const fs::path family = root / "examples" / "family.ped";
  if (!fs::is_regular_file(family)) {
    std::fprintf(stderr, "same_output: no examples/family.ped under the source root\n");
    return 2;
  }

  std::string pattern = (fs::temp_directory_path() / "same-output-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const fs::path work = pattern;

  std::vector<Case> cases;
  cases.push_back(pedigree_file("examples/family.ped", family));
  const fs::path real = root / ".." / "shared" / "testdata" / "pedigrees";
  const auto real_files = files_in(real);
  if (real_files.empty())
    std::printf("note: no real pedigrees beside the source tree; skipped\n");
  for (const fs::path& p : real_files)
    if (p.extension() == ".ped") cases.push_back(pedigree_file(p.filename().string(), p));

  if (generator.empty()) {
    std::printf("note: no --generator; the bench inputs are skipped\n");
  } else {
    for (const char* kind :
         {"study", "one-family", "one-sibship", "flagged", "exotic", "stream"}) {
      const fs::path file = work / (std::string(kind) + ".ped");
      const std::string command =
          "'" + generator + "' " + kind + " > '" + file.string() + "'";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "same_output: the generator failed on %s\n", kind);
        return 2;
      }
      cases.push_back(pedigree_file(std::string("bench ") + kind, file));
    }
  }

  for (const fs::path& p : files_in(root / "fuzz" / "corpus" / "run_fuzz"))
    cases.push_back(from_run_corpus("run_fuzz/" + p.filename().string(), read_file(p)));
  for (const char* corpus :
       {"free_input_fuzz", "edited_output_fuzz", "number_fields_fuzz"})
    for (const fs::path& p : files_in(root / "fuzz" / "corpus" / corpus)) {
      Case c;
      c.label = std::string(corpus) + "/" + p.filename().string();
      c.files["ped"] = read_file(p);
      c.answers = "ped\n-9\n\n";
      cases.push_back(c);
    }

  Random random{seed};
  const std::string base = read_file(family);
  for (long k = 0; k < mutants; ++k)
    cases.push_back(mutant(base, random, static_cast<int>(k)));

  std::size_t same = 0, line_only = 0, different = 0;
  for (const Case& c : cases) {
    const Outcome a = run(old_binary, c, work / "old");
    const Outcome b = run(new_binary, c, work / "new");
    const std::string parts = differences(a, b);
    if (parts.empty()) {
      ++same;
    } else if (parts == "stderr" &&
               without_source_lines(a.err) == without_source_lines(b.err)) {
      ++line_only;
      std::printf("source line only: %s\n", c.label.c_str());
    } else {
      ++different;
      std::printf("DIFFERS (%s): %s\n", parts.c_str(), c.label.c_str());
    }
  }
  fs::remove_all(work);
  std::printf("%zu runs: %zu the same, %zu differ only in a source line, %zu differ\n",
              cases.size(), same, line_only, different);
  return different == 0 ? 0 : 1;
}
