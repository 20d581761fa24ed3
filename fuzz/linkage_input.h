// The reader's harnesses also read a linkage pedigree with its data file:
// an input whose first byte is 'L' holds the data file's lines up to the
// first empty line, then the pedigree. Each becomes a file of its own,
// without touching the file system.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_input {

struct Files {
  std::string_view pedigree;
  std::string_view dat;  // empty: no data file
  bool linkage = false;
};

inline Files split_linkage(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  if (all.empty() || all[0] != 'L') return {all, {}, false};
  const std::size_t end = all.find("\n\n", 1);
  if (end == std::string_view::npos) return {{}, all.substr(1), true};
  return {all.substr(end + 2), all.substr(1, end - 1), true};
}

// A memory file holding `bytes`, named as the readers open it.
inline std::string memory_file(std::string_view bytes, int& fd) {
  fd = memfd_create("fuzz_input", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace fuzz_input
