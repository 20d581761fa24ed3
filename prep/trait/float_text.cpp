// The text of a trait value for a pedigree file: the shortest decimal that
// reads back as the same 4-byte real, which is what pedscreen stores.
#include "prep/trait/float_text.h"

#include <charconv>

namespace trait {

std::string float_text(double value) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, end.ptr);
}

}  // namespace trait
