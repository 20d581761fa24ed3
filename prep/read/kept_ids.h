// Which ids a converted pedigree keeps as they are written, for convert and
// for R: a family whose ids all are kept is written with them, any other is
// numbered 1, 2, ... in order of first sight.
#pragma once

#include <optional>

#include "analysis/report_layout.h"
#include "prep/read/ids.h"

namespace prep {

// Identifiers kept as they are must fit the report's columns: the family
// in those of an outlier row, the individual in those of an error line.
inline constexpr auto kLargestKeptFamily =
    static_cast<int>(report_layout::largest_in_width(report_layout::kOutlierFamWidth));
inline constexpr auto kLargestKeptId =
    static_cast<int>(report_layout::largest_in_width(report_layout::kErrorPersonWidth));

// The value of an id that is a positive number not above `largest`, as
// pedscreen reads it (0067 and +67 are 67); nullopt for any other id.
inline std::optional<int> kept_id(const Id& id, int largest) {
  if (!id.is_number() || id.value <= 0 || id.value > largest) return std::nullopt;
  return id.value;
}

}  // namespace prep
