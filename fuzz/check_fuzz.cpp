// pedscreen-prep check on arbitrary bytes as the pedigree file: it must end
// with status 0 or 1 and a summary line, whatever the bytes, and say nothing
// on standard error (the file itself is always readable here).
//
// An input whose first byte is 'z' is the rest of it compressed with gzip,
// and one whose first byte is 'Z' the rest compressed and then cut short:
// the reader decompresses the one as the text it holds, and never passes
// the other as if what it read of it were the whole file. An input whose
// first byte is 'L' is a linkage pedigree with its data file (see
// linkage_input.h); its pedigree may be compressed in the same way.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "linkage_input.h"
#include "prep/check_command.h"

namespace {

std::string gzip(const std::uint8_t* data, std::size_t size) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK)
    std::abort();
  std::string out(deflateBound(&z, static_cast<uLong>(size)), '\0');
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t input_size) {
  const fuzz_input::Files files = fuzz_input::split_linkage(input, input_size);
  const auto* data = reinterpret_cast<const std::uint8_t*>(files.pedigree.data());
  const std::size_t size = files.pedigree.size();
  std::string compressed;
  bool cut = false;
  if (size > 0 && (data[0] == 'z' || data[0] == 'Z')) {
    compressed = gzip(data + 1, size - 1);
    // Cut anywhere past the two bytes that mark it as gzip.
    cut = data[0] == 'Z';
    if (cut) compressed.resize(2 + size % (compressed.size() - 2));
  }
  int fd = -1, dat_fd = -1;
  CheckOptions options;
  options.source.input =
      fuzz_input::memory_file(compressed.empty() ? files.pedigree : compressed, fd);
  if (files.linkage) options.source.dat = fuzz_input::memory_file(files.dat, dat_fd);
  // A missing code of 0 lets "." and "-" be read as meant, the other road;
  // every form that convert reads is judged in its own way.
  static const char* const forms[] = {"auto", "ped", "csv", "tsv", "semicolon", "fam"};
  if (!files.linkage) options.source.missing = {size % 2 == 0 ? "-9" : "0"};
  options.source.format = forms[size % 6];
  options.limit = 5;
  std::ostringstream out, err;
  const int status = run_check(options, out, err);
  ::close(fd);
  if (dat_fd >= 0) ::close(dat_fd);
  if (status != 0 && status != 1 && status != 2) std::abort();
  // A file that cannot be judged says why on standard error; any other
  // ends with a summary line.
  if (status == 2 && err.str().empty()) std::abort();
  const std::string report = out.str();
  if (status != 2 && (report.empty() || report.back() != '\n')) std::abort();
  // A file cut short is never passed: its reading fails, or its header
  // stops the check before.
  if (cut && status == 0) std::abort();
  return 0;
}
