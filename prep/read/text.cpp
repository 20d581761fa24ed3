// Checking that a line is text.
#include "prep/read/text.h"

#include <cstdint>
#include <cstring>

namespace prep {

// The test works because a byte is past ASCII exactly when its top bit is set, so a word with any
// such byte is nonzero under the mask in whichever byte order the machine loads it.
bool has_high_byte(std::string_view text) {
  // Eight bytes at a time: nearly every line of a pedigree is plain ASCII.
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t k = 0;
  for (; k + 8 <= text.size(); k += 8) {
    std::uint64_t word;
    // Copying into a local word avoids an unaligned or type-punned read of the text's bytes.
    std::memcpy(&word, text.data() + k, 8);
    if (word & kHighBits) return true;
  }
  // The tail of fewer than eight bytes goes one by one: a 13-byte text takes one word, then five
  // bytes.
  for (; k < text.size(); ++k)
    if (static_cast<unsigned char>(text[k]) >= 0x80) return true;
  return false;
}

bool valid_utf8(std::string_view text, std::size_t& at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t k = 0;
  while (k < n) {
    const unsigned char c = bytes[k];
    if (c < 0x80) {
      ++k;
      continue;
    }
    std::size_t follow = 0;
    std::uint32_t point = 0, least = 0;
    // A continuation byte (10xxxxxx) or a byte of 0xF8 and above cannot start a character and
    // fails here.
    if ((c & 0xE0) == 0xC0)
      follow = 1, point = c & 0x1F, least = 0x80;
    else if ((c & 0xF0) == 0xE0)
      follow = 2, point = c & 0x0F, least = 0x800;
    else if ((c & 0xF8) == 0xF0)
      follow = 3, point = c & 0x07, least = 0x10000;
    else
      return at = k, false;
    for (std::size_t f = 1; f <= follow; ++f) {
      // A sequence cut short by the end of the text fails too, and `at` names its lead byte.
      if (k + f >= n || (bytes[k + f] & 0xC0) != 0x80) return at = k, false;
      point = (point << 6) | (bytes[k + f] & 0x3F);
    }
    // `least` rejects overlong forms: C0 80 decodes to 0, below 0x80, and fails. Surrogate halves
    // and points above 0x10FFFF fail as well.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return at = k, false;
    k += follow + 1;
  }
  return true;
}

}  // namespace prep
