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

// The same for a study read once for many traits, whose key (`key`) every
// trait shares: what does not depend on the trait. Each trait's own
// values are counted in its own log.
std::string reading_totals(const ConversionSummary& summary, const std::string& key);

// The note on trait values equal to -9, often a missing value written as a
// number, with its newline; empty when there are none.
std::string minus_nine_note(long count);

}  // namespace prep
