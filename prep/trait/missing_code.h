// The code written for a missing trait in a converted pedigree: the first
// of these that no value of the trait takes, so that no measure is read
// back as missing.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace trait {

// Missing codes in order of preference.
inline constexpr const char* kMissingCodes[] = {"-9", "-99999", "-999999", "-99999999",
                                                "-1e30"};
// Their values as pedscreen reads them.
inline constexpr float kMissingValues[] = {-9.0f, -99999.0f, -999999.0f, -99999999.0f,
                                           -1e30f};
static_assert(std::size(kMissingValues) == std::size(kMissingCodes));

// The index of the first code that none of `values` (as the 4-byte reals
// written) equals; std::size(kMissingCodes) when every one is taken.
inline std::size_t free_missing_code(const std::vector<double>& values) {
  bool taken[std::size(kMissingValues)] = {};
  for (double value : values)
    for (std::size_t k = 0; k < std::size(kMissingValues); ++k)
      taken[k] = taken[k] || static_cast<float>(value) == kMissingValues[k];
  std::size_t code = 0;
  while (code < std::size(kMissingValues) && taken[code]) ++code;
  return code;
}

}  // namespace trait
