#pragma once
// The capacity of a run: how many records and sib pairs its tables hold, and
// how the trait's running sums are kept. A program chooses it when it starts
// a run; the analysis works on whatever it is given.

#include <cstdint>

namespace analysis {

// The running sums of the trait summary: 4-byte reals stored after every
// value (pedscreen's own), or extended reals (64-bit significand), which
// registry-sized studies need: past a million values a 4-byte sum's spacing
// reaches the values' own precision.
enum class TraitSums { four_byte, extended };

struct Capacity {
  std::int32_t records = 0;  // ND: rows of the record table
  std::int32_t pairs = 0;    // NPAR: rows of the pair table and the outlier list
  TraitSums sums = TraitSums::four_byte;
};

}  // namespace analysis
