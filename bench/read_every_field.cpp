// A floor for any program that reads a whole pedigree file: it converts
// every field of every record (five integers and a real, std::from_chars),
// checks nothing, keeps nothing and prints the sums. Past the capacity
// pedscreen only skims records for their count, so on the stream file this
// is what "reading the file" costs at the least.
//
//   read_every_field FILE
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_every_field FILE\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> buffer(1 << 20);
  std::size_t kept = 0;
  long long integers = 0;
  double reals = 0;
  long records = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data() + kept, buffer.size() - kept);
    if (got <= 0) break;
    const std::size_t filled = kept + static_cast<std::size_t>(got);
    char* p = buffer.data();
    char* const end = buffer.data() + filled;
    const char* last = static_cast<const char*>(::memrchr(p, '\n', filled));
    if (last == nullptr) {
      kept = filled;
      if (kept == buffer.size()) return 1;  // a line longer than the buffer
      continue;
    }
    const char* const lines_end = last + 1;
    while (p < lines_end) {
      for (int field = 0; field < 6; ++field) {
        while (*p == ' ' || *p == '\t') ++p;
        if (field < 5) {
          int value = 0;
          p = const_cast<char*>(std::from_chars(p, end, value).ptr);
          integers += value;
        } else {
          float value = 0;
          p = const_cast<char*>(std::from_chars(p, end, value).ptr);
          reals += value;
        }
      }
      p = static_cast<char*>(
              std::memchr(p, '\n', static_cast<std::size_t>(lines_end - p))) +
          1;
      ++records;
    }
    kept = static_cast<std::size_t>(end - lines_end);
    std::memmove(buffer.data(), lines_end, kept);
  }
  ::close(fd);
  std::printf("%ld lines, integer sum %lld, real sum %g\n", records, integers, reals);
  return 0;
}
