// pedcheck's one tie to pedscreen-prep's checker, which reads files: the
// coded frame is written as a pedigree file in memory (an anonymous memory
// file, never on disk), checked, and the checker's FILE:LINE lines come back
// as (line, severity, message); line L is the frame's row L - 1.
#include <Rcpp.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "analysis/run_state.h"
#include "prep/check.h"
#include "prep/read/columns.h"

namespace {

// Writes all of `text` to `fd`; false on a refused write.
bool write_all(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("pedcheck", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// [[Rcpp::export(name = ".check_codes")]]
Rcpp::List check_codes(Rcpp::IntegerVector fam, Rcpp::IntegerVector id,
                       Rcpp::IntegerVector dad, Rcpp::IntegerVector mom,
                       Rcpp::IntegerVector sex, Rcpp::NumericVector trait,
                       std::string missing, std::string trait_name) {
  const R_xlen_t n = id.size();
  std::string text = "FAMID ID FATHER MOTHER SEX " + trait_name + "\n";
  text.reserve(text.size() + static_cast<std::size_t>(n) * 40);
  char line[160];
  for (R_xlen_t k = 0; k < n; ++k) {
    int used = std::snprintf(line, sizeof line, "%d %d %d %d %d ", fam[k], id[k], dad[k],
                             mom[k], sex[k]);
    text.append(line, static_cast<std::size_t>(used));
    if (ISNAN(trait[k])) {
      text += missing == "no" ? std::to_string(static_cast<long>(analysis::MISSING_NONE))
                              : missing;
    } else {
      // Nine significant digits give back the 4-byte value the screen takes.
      used = std::snprintf(line, sizeof line, "%.9g",
                           static_cast<double>(static_cast<float>(trait[k])));
      text.append(line, static_cast<std::size_t>(used));
    }
    text += '\n';
  }
  MemoryFile file;
  if (file.fd() < 0 || !write_all(file.fd(), text))
    Rcpp::stop("pedcheck: no room for the frame's text: %s", std::strerror(errno));
  text.clear();
  text.shrink_to_fit();

  CheckOptions options;
  options.source.input = "/proc/self/fd/" + std::to_string(file.fd());
  // The frame is written in pedscreen's own layout, NA traits as the code.
  options.source.format = "ped";
  options.source.missing = {missing};
  options.answers_missing_code = true;  // as pedscreen() answers it
  options.limit = 0;
  std::ostringstream out, err;
  const int status = run_check(options, out, err);
  if (status == 2) Rcpp::stop("pedcheck: %s", err.str());

  // PATH:LINE: severity: text, or PATH: severity: text for the whole frame;
  // the last line is the summary.
  Rcpp::IntegerVector lines;
  Rcpp::CharacterVector severities, messages;
  std::string summary;
  std::istringstream in(out.str());
  const std::string prefix = options.source.input + ":";
  for (std::string row; std::getline(in, row);) {
    if (row.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = row.substr(prefix.size());
    int at_line = NA_INTEGER;
    if (!rest.empty() && rest[0] != ' ') {
      const std::size_t colon = rest.find(':');
      at_line = std::stoi(rest.substr(0, colon));
      rest = rest.substr(colon + 1);
    }
    rest = rest.substr(1);  // the blank after the colon
    const std::size_t colon = rest.find(": ");
    const std::string word = colon == std::string::npos ? "" : rest.substr(0, colon);
    if (word != "error" && word != "warning" && word != "note") {
      summary = rest;
      continue;
    }
    lines.push_back(at_line);
    severities.push_back(word);
    messages.push_back(rest.substr(colon + 2));
  }
  return Rcpp::List::create(
      Rcpp::Named("line") = lines, Rcpp::Named("severity") = severities,
      Rcpp::Named("message") = messages, Rcpp::Named("summary") = summary,
      Rcpp::Named("status") = status);
}

// The common names of the pedigree's columns, as pedscreen-prep finds a
// table's columns, for pedscreen() and pedcheck() to find a frame's.
// [[Rcpp::export(name = ".common_column_names")]]
Rcpp::List common_column_names() {
  static const char* const kRoles[] = {"famid", "id", "dadid", "momid", "sex"};
  Rcpp::List names(5);
  Rcpp::CharacterVector roles(5);
  for (std::size_t role = 0; role < 5; ++role) {
    Rcpp::CharacterVector these;
    for (const char* name : prep::common_names(role)) these.push_back(name);
    names[static_cast<R_xlen_t>(role)] = these;
    roles[static_cast<R_xlen_t>(role)] = kRoles[role];
  }
  names.attr("names") = roles;
  return names;
}
