// The plainest record line: five integers and a number between blanks, as
// nearly every pedigree file is written. pedscreen reads such a line exactly
// as a person does, so it is taken here without the careful road.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace prep {

// True for blanks, then five integers of at most nine digits (optional
// sign), then a number of digits with at most one point (optional sign, at
// most 19 significant digits), then nothing or a blank and further fields of
// printable ASCII. The values come out as pedscreen reads them (the number
// correctly rounded to a 4-byte real); field_count counts every field.
bool read_plain_record(std::string_view line, std::int32_t* values, float& trait,
                       std::size_t& field_count);

}  // namespace prep
