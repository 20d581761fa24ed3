// pedscreen-prep convert on arbitrary bytes as the user's table, read in
// each form: it must either refuse with a reason or write a pedigree of
// six integer-and-number fields per line and a key line per record, with
// every record read either written or dropped, and the same pedigree and
// key as a run's study read once converts to. Most inputs also adjust the
// trait for covariates named by their first line's seventh and eighth
// fields (and the sex column), and transform it. An input whose first byte
// is 'L' is a linkage pedigree with its data file (see linkage_input.h).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "linkage_input.h"
#include "prep/convert/pedigree_conversion.h"
#include "prep/convert/study.h"

namespace {

// One folder for the outputs of every input, removed at exit.
char g_work_directory[] = "/tmp/table_convert_fuzz.XXXXXX";

const char* work_directory() {
  static const bool made = [] {
    if (!::mkdtemp(g_work_directory)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(g_work_directory, ignored);
    });
    return true;
  }();
  (void)made;
  return g_work_directory;
}

// The fields of the first line, split on blanks, tabs, commas and
// semicolons: names a table may well have.
std::vector<std::string> first_line_names(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < size && data[i] != '\n'; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == ' ' || c == '\t' || c == ',' || c == ';') {
      if (!names.back().empty()) names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  return names;
}

long count_lines(const std::string& path) {
  std::ifstream in(path);
  long lines = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string field;
    int count = 0;
    while (fields >> field) ++count;
    if (count != 6) std::abort();
    ++lines;
  }
  return lines;
}

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t input_size) {
  static const char* const forms[] = {"auto", "ped", "csv", "tsv", "semicolon", "fam"};
  const fuzz_input::Files files = fuzz_input::split_linkage(input, input_size);
  const auto* data = reinterpret_cast<const std::uint8_t*>(files.pedigree.data());
  const std::size_t size = files.pedigree.size();
  int fd = -1, dat_fd = -1;
  prep::ConversionJob job;
  job.source.input = fuzz_input::memory_file(files.pedigree, fd);
  if (files.linkage) job.source.dat = fuzz_input::memory_file(files.dat, dat_fd);
  job.source.format = forms[size % 6];
  if (!files.linkage) job.source.missing = {"-9"};
  job.output = std::string(work_directory()) + "/out.ped";
  job.key = prep::key_path_for(job.output);
  // The covariates and transform vary with the input's size.
  const std::vector<std::string> names = first_line_names(data, size);
  trait::TraitRequest& preparation = job.preparation;
  if (size / 6 % 2 == 1) preparation.covariates.push_back("sex");
  if (size / 12 % 2 == 1 && names.size() > 6) preparation.covariates.push_back(names[6]);
  if (size / 24 % 2 == 1 && names.size() > 7) preparation.factors.push_back(names[7]);
  static const char* const transforms[] = {"", "log", "int"};
  preparation.transform = transforms[size / 48 % 3];
  prep::ConversionSummary summary;
  std::string messages;
  std::string error;
  const bool converted = prep::convert_pedigree(
      job, summary,
      [&messages](const prep::ConversionMessage& message) {
        messages += prep::message_line(message) + "\n";
      },
      error);
  // A run reads the study once and converts each trait from memory: the
  // trait convert wrote must come out the same, byte for byte.
  if (converted) {
    prep::Study study;
    std::string study_error;
    if (!study.read(
            job.source, job.preparation, {summary.trait},
            [](const prep::ConversionMessage&) {}, study_error))
      std::abort();
    prep::TraitRecords records;
    const std::string ped = std::string(work_directory()) + "/study.ped";
    const std::string key = std::string(work_directory()) + "/study.key";
    if (!study.convert(0, records, study_error) ||
        records.records.size() != static_cast<std::size_t>(summary.written) ||
        records.summary.missing_code != summary.missing_code ||
        !study.write_pedigree(0, records, ped, study_error) ||
        !study.write_key(key, study_error) || text_of(ped) != text_of(job.output) ||
        text_of(key) != text_of(job.key))
      std::abort();
  }
  ::close(fd);
  if (dat_fd >= 0) ::close(dat_fd);
  if (!converted) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (summary.written + summary.dropped != summary.read) std::abort();
  if (count_lines(job.output) != summary.written + 1) std::abort();
  std::ifstream key(job.key);
  long key_lines = 0;
  for (std::string line; std::getline(key, line);) ++key_lines;
  if (key_lines != summary.written + 1) std::abort();
  return 0;
}
