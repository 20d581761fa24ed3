// What a person means by a data line of a pedigree file: its six fields read
// as ids, sex and trait, with every spelling that pedscreen cannot take
// written down as a slip, in words a person can act on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prep/check_fields.h"

namespace prep {

struct Meaning {
  std::size_t field_count = 0;
  // The five integers (family, individual, father, mother, sex) are known;
  // an unknown parent counts as 0, sex M/F as 1/2.
  bool ids_known = true;
  std::int32_t values[5] = {0, 0, 0, 0, 0};
  bool trait_known = true;
  bool trait_missing = false;
  float trait = 0.0f;
  std::vector<std::string> slips;
  std::string who;  // "family 1, person 111", as far as the line tells
};

// dropped_fields: fields of a long line beyond the part given. header_fields:
// the number of names in the header, for a decimal comma that splits the
// trait of a comma-separated line in two.
Meaning line_meaning(std::string_view line, std::uint64_t dropped_fields,
                     Separator separator, std::size_t header_fields, float missing_code);

// A field's text for a message: in double quotes, at most 40 characters,
// control bytes as '?'.
std::string quoted(std::string_view text);
// The same without the quotes.
std::string shown(std::string_view text);

}  // namespace prep
