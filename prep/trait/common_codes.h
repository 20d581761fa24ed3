// Trait values equal to codes that people often use for a missing value
// (-9, -99, 999, ...; 0 where the other values keep well away from it):
// when they remain in the trait, the user is told, since a screen that
// takes them as measures means nothing.
#pragma once

#include <cstdint>
#include <string>

namespace prep {

class CommonCodes {
 public:
  void add(float x);
  std::string text() const;  // "-9 (12 values), ..."; empty when none
  std::uint64_t minus_nines() const { return counts_[0]; }  // values equal to -9

 private:
  static constexpr float kCodes[] = {-9.0f, -99.0f, -999.0f, -9999.0f,
                                     99.0f, 999.0f, 9999.0f, 99999.0f};
  std::uint64_t counts_[std::size(kCodes)] = {};
  std::uint64_t zeros_ = 0;
  float smallest_positive_ = 3e38f;
  bool negative_ = false;
};

}  // namespace prep
