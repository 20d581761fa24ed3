#pragma once
// The capacities of pedscreen-large, the build of the same sources for
// registry-sized studies. These are the defaults: the top CMakeLists.txt
// reads them from here, and a build may raise them (PEDSCREEN_LARGE_ND,
// PEDSCREEN_LARGE_NPAR), which passes the values it builds with. A build
// without CMake, such as the R package's, takes them as they stand.

#include <cstdint>

#ifndef PEDSCREEN_LARGE_RECORDS
#define PEDSCREEN_LARGE_RECORDS 10000000
#endif
#ifndef PEDSCREEN_LARGE_PAIRS
#define PEDSCREEN_LARGE_PAIRS 20000000
#endif

namespace analysis {

inline constexpr std::int64_t kLargeRecordCapacity = PEDSCREEN_LARGE_RECORDS;
inline constexpr std::int64_t kLargePairCapacity = PEDSCREEN_LARGE_PAIRS;

}  // namespace analysis
