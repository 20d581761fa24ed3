// Text as a POSIX shell reads it back, for the commands the run advises.
#pragma once

#include <string>

namespace prep {

// The text in single quotes for a POSIX shell, unless it needs none.
std::string shell_quoted(const std::string& text);

}  // namespace prep
