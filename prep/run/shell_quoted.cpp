// Text as a POSIX shell reads it back.
#include "prep/run/shell_quoted.h"

namespace prep {

std::string shell_quoted(const std::string& text) {
  bool plain = !text.empty();
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '_' || c == '.' || c == '-' || c == '/' || c == '+'))
      plain = false;
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace prep
