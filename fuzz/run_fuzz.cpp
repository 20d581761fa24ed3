// A whole run in the fuzzer's own process: the console answers and the
// pedigree file from the input, a fresh session with its console on files,
// the run and its end. The run never ends the process, so each input is one
// call; a crash, a sanitizer report or a hang (the fuzzer's timeout) is a
// finding, and so is an exit status outside 0-3 or a changed input file.
//
// The input is the answers, a backslash and one more byte, then the pedigree
// file's bytes (the split of FuzzedDataProvider::ConsumeRandomLengthString).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "analysis/programs.h"
#include "analysis/run.h"
#include "recordio/run_end.h"
#include "recordio/session.h"

namespace {

std::filesystem::path work_dir;
int work_dir_fd = -1;
int home_dir_fd = -1;  // the fuzzer's own working directory

void write_file(const char* name, const std::string& bytes) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += std::size_t(n);
  }
  ::close(fd);
}

std::string read_file(const char* name) {
  std::string text;
  if (FILE* f = std::fopen(name, "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
      text.append(chunk, n);
    std::fclose(f);
  }
  return text;
}

int open_or_abort(const char* name, int flags) {
  int fd = ::open(name, flags | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/pedscreen-run-fuzz-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  work_dir = pattern;
  work_dir_fd = ::open(pattern, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  home_dir_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (work_dir_fd < 0 || home_dir_fd < 0) std::abort();
  std::atexit([] { std::filesystem::remove_all(work_dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string answers = input.ConsumeRandomLengthString(256);
  const std::string pedigree = input.ConsumeRemainingBytesAsString();

  for (const auto& entry : std::filesystem::directory_iterator(work_dir))
    std::filesystem::remove_all(entry.path());
  // The run names its files relative to the working directory; the fuzzer
  // names its own (corpus, findings) relative to its own.
  if (::fchdir(work_dir_fd) != 0) std::abort();
  write_file("answers", answers);
  write_file("ped", pedigree);

  const recordio::ConsoleStreams console{
      open_or_abort("answers", O_RDONLY), open_or_abort("/dev/null", O_WRONLY),
      open_or_abort("messages", O_WRONLY | O_CREAT | O_TRUNC)};
  int status = -1;
  {
    recordio::Session session(console);
    analysis::run(session, analysis::kPedscreen.capacity);
    status = recordio::end_run(session);
  }
  ::close(console.input);
  ::close(console.output);
  ::close(console.error);

  // 0 a stop, 1 storage, 2 a run-time error, 3 a capacity stop.
  if (status < 0 || status > 3) {
    std::fprintf(stderr,
                 "--- the run's standard error ---\n%s--- end ---\nexit status %d\n",
                 read_file("messages").c_str(), status);
    std::abort();
  }
  // The program never changes its input file.
  if (read_file("ped") != pedigree) std::abort();
  if (::fchdir(home_dir_fd) != 0) std::abort();
  return 0;
}
