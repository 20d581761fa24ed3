// Codes of a missing value left among the trait's values.
#include "prep/trait/common_codes.h"

#include <cstdio>

namespace prep {

void CommonCodes::add(float x) {
  for (std::size_t k = 0; k < std::size(kCodes); ++k)
    if (x == kCodes[k]) ++counts_[k];
  if (x == 0.0f) ++zeros_;
  if (x > 0.0f && x < smallest_positive_) smallest_positive_ = x;
  if (x < 0.0f) negative_ = true;
}

std::string CommonCodes::text() const {
  std::string text;
  const auto add_text = [&text](const char* code, std::uint64_t count) {
    text += (text.empty() ? "" : ", ") + std::string(code) + " (" +
            std::to_string(count) + (count == 1 ? " value)" : " values)");
  };
  for (std::size_t k = 0; k < std::size(kCodes); ++k)
    if (counts_[k] > 0) {
      char code[16];
      std::snprintf(code, sizeof code, "%g", static_cast<double>(kCodes[k]));
      add_text(code, counts_[k]);
    }
  // 0 among values that are all positive and at least 1, as a measure such
  // as a height or an age is.
  if (zeros_ > 1 && !negative_ && smallest_positive_ >= 1.0f) add_text("0", zeros_);
  return text;
}

}  // namespace prep
