// The code written for a missing trait in a converted pedigree: the first
// of these that no value of the trait takes, so that no measure is read
// back as missing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace trait {

// Missing codes in order of preference.
inline constexpr const char* kMissingCodes[] = {"-9", "-99999", "-999999", "-99999999",
                                                "-1e30"};
// Their values as pedscreen reads them.
inline constexpr float kMissingValues[] = {-9.0f, -99999.0f, -999999.0f, -99999999.0f,
                                           -1e30f};
static_assert(std::size(kMissingValues) == std::size(kMissingCodes));
static_assert(std::ranges::max(kMissingValues) == kMissingValues[0]);

// The one chooser of the code: told every value written, value by value,
// it names the first code that none of them equals.
class MissingCodeChooser {
 public:
  // A trait value as the 4-byte real written.
  void take(float value) {
    // Every code lies at or below -9: most values, and NaN, equal none.
    if (!(value <= kMissingValues[0])) return;
    for (std::size_t k = 0; k < std::size(kMissingValues); ++k)
      taken_[k] = taken_[k] || value == kMissingValues[k];
  }
  void forget() {
    for (bool& taken : taken_) taken = false;
  }
  // The index of the code; std::size(kMissingCodes) when every one is taken.
  std::size_t free_code() const {
    std::size_t code = 0;
    while (code < std::size(kMissingValues) && taken_[code]) ++code;
    return code;
  }

 private:
  bool taken_[std::size(kMissingValues)] = {};
};

// The same for values in double, each written as a 4-byte real.
inline std::size_t free_missing_code(std::span<const double> values) {
  MissingCodeChooser chooser;
  for (double value : values) chooser.take(static_cast<float>(value));
  return chooser.free_code();
}

}  // namespace trait
