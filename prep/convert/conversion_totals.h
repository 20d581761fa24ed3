// What a conversion comes to, as the convert command prints it and the run
// keeps it in convert.log: the totals, and the notes that change how the
// converted file is screened.
#pragma once

#include <string>

#include "analysis/programs.h"
#include "prep/convert/pedigree_conversion.h"

namespace prep {

// pedscreen's record capacity, past which pedscreen-large screens the file.
inline constexpr long kRecordCapacity = analysis::kPedscreen.capacity.records;

// The totals' lines, each ending in a newline.
std::string conversion_totals(const ConversionSummary& summary, const ConversionJob& job);

}  // namespace prep
