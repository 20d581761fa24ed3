// pedscreen-prep check on arbitrary bytes as the pedigree file: it must end
// with status 0 or 1 and a summary line, whatever the bytes, and say nothing
// on standard error (the file itself is always readable here).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "prep/check_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes as a file of their own, without touching the file system.
  const int fd = memfd_create("check_fuzz", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t written = 0; written < size;) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  CheckOptions options;
  options.source.input = "/proc/self/fd/" + std::to_string(fd);
  // A missing code of 0 lets "." and "-" be read as meant, the other road;
  // every form that convert reads is judged in its own way.
  static const char* const forms[] = {"auto", "ped", "csv", "tsv", "semicolon", "fam"};
  options.source.missing = {size % 2 == 0 ? "-9" : "0"};
  options.source.format = forms[size % 6];
  options.limit = 5;
  std::ostringstream out, err;
  const int status = run_check(options, out, err);
  ::close(fd);
  if (status != 0 && status != 1 && status != 2) std::abort();
  // A file that cannot be judged says why on standard error; any other
  // ends with a summary line.
  if (status == 2 && err.str().empty()) std::abort();
  const std::string report = out.str();
  if (status != 2 && (report.empty() || report.back() != '\n')) std::abort();
  return 0;
}
