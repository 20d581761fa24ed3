/*
 * Reads or writes a whole file through stdio so that failures carry the system's reason. A failed
 * write removes the partial output, but only if the output is a regular file.
 */
#include "plot/file_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace plot {

// stdio rather than streams: it reports the system's reason in errno.
bool read_file_text(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return error = std::strerror(errno), false;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file);
  if (failed) error = std::strerror(errno);
  std::fclose(file);
  return !failed;
}

bool write_file_text(const std::string& path, const std::string& text,
                     std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return error = std::strerror(errno), false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (!written) error = std::strerror(errno);
  // fclose flushes buffered data and can fail on its own; the first error's reason is kept.
  if (std::fclose(file) != 0 && written) written = false, error = std::strerror(errno);
  std::error_code ignored;
  // Only regular files are removed, so a device or pipe given as output is left alone.
  if (!written && std::filesystem::is_regular_file(path, ignored))
    std::filesystem::remove(path, ignored);
  return written;
}

}  // namespace plot
