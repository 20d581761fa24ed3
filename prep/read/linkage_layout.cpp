// A linkage program's data file: the names of a pedigree file's columns.
#include "prep/read/linkage_layout.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "prep/read/blanks.h"
#include "prep/read/columns.h"
#include "prep/read/values.h"

namespace prep {
namespace {

// The longest run of columns one S line may pass over: a larger count is a
// slip rather than a layout.
constexpr unsigned long kMostSkipped = 100000;

// Splits at runs of blanks; blank or empty text gives no words, and every word is non-empty, so
// the caller may read words[0][0].
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !is_blank(text[at])) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// The count of an S line's code: 1 for "S", n for "Sn".
bool skip_count(std::string_view code, unsigned long& count) {
  // "S" alone passes over one column; "S12" gives 12; "S0" and any non-digit fail. With at most
  // six digits the count cannot overflow, and anything above kMostSkipped is refused.
  count = 1;
  if (code.size() == 1) return true;
  if (code.size() > 7) return false;
  count = 0;
  for (char c : code.substr(1)) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<unsigned long>(c - '0');
  }
  return count >= 1 && count <= kMostSkipped;
}

}  // namespace

bool read_linkage_layout(LineReader& lines, const std::string& file,
                         LinkageLayout& layout, std::string& error) {
  // Cleared first, so columns from an earlier call never remain; on failure it keeps the columns
  // read before the faulty line.
  layout = {};
  std::vector<std::uint64_t> named_on;  // the data file's line of each column
  const Line* line = nullptr;
  while ((line = lines.next()) != nullptr) {
    const std::vector<std::string_view> words = words_of(line->text);
    // A line whose first word starts with # is passed over whole, whatever follows it.
    if (words.empty() || words[0][0] == '#') continue;
    const std::string at = file + ":" + std::to_string(line->number) + ": ";
    const std::string_view code = words[0];
    const char letter =
        static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
    // Only a lone E ends the list; a word such as "End" is reported as an unknown code.
    if (letter == 'E' && code.size() == 1) break;
    unsigned long count = 1;
    // Codes are matched after toupper, so "t" and "s4" are accepted; skip_count sets count only
    // for an S code.
    const bool known = (code.size() == 1 && std::strchr("ATCM", letter)) ||
                       (letter == 'S' && skip_count(code, count));
    if (!known) {
      error = at + quoted(code) +
              " is no column code of a .dat file: A (affection), T (trait), C "
              "(covariate), M (marker), S (passed over) or E (end)";
      return false;
    }
    if (words.size() != 2) {
      error =
          at + (words.size() < 2 ? "a " + std::string(1, letter) + " line names no column"
                                 : "a line holds a code and one name; this one has " +
                                       std::to_string(words.size() - 1) + " names");
      return false;
    }
    const std::string name(words[1]);
    // The name may not clash with any of the five pedigree columns, which have no header of their
    // own to tell them apart.
    for (const char* own : kHeaderlessNames)
      if (same_name(name, own)) {
        error = at + quoted(name) +
                " is the name of one of the pedigree's first five columns (fam id "
                "father mother sex); give the column another name";
        return false;
      }
    // "T h" gives h; "M D1" gives D1.1 and D1.2; "S3 x" gives x.1, x.2 and x.3. named_on grows
    // with names, one entry for each column.
    const unsigned long columns = letter == 'M' ? 2 : count;
    for (unsigned long k = 1; k <= columns; ++k) {
      layout.names.push_back(columns == 1 ? name : name + "." + std::to_string(k));
      layout.codes.push_back(letter);
      named_on.push_back(line->number);
    }
  }
  // A read error rejects the layout, even when the lines read before it named columns.
  if (lines.failed()) {
    error = file + ": cannot read: " + lines.error();
    return false;
  }
  if (layout.names.empty()) {
    error = file + ": names no column (lines such as 'T height' name them)";
    return false;
  }
  // Two lines may still give one column name: a marker's NAME.1 and a
  // trait written NAME.1.
  if (const auto repeated = repeated_names(layout.names, 0); !repeated.empty()) {
    // The pair's indices point into names and named_on, so the message gives the data-file lines
    // of both the first naming and the later one.
    const auto [earlier, later] = repeated.front();
    error = file + ":" + std::to_string(named_on[later]) + ": " +
            quoted(layout.names[later]) + " is named on line " +
            std::to_string(named_on[earlier]) + " already";
    return false;
  }
  return true;
}

bool open_linkage_layout(const std::string& path, LinkageLayout& layout,
                         std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  bool read = false;
  {
    // The reader is destroyed inside this block, before the descriptor it reads from is closed.
    LineReader lines(fd);
    read = read_linkage_layout(lines, path, layout, error);
  }
  ::close(fd);
  return read;
}

}  // namespace prep
