#pragma once
// pedscreen and pedscreen-large: their names and capacities. The defaults
// are stated here, once: the top CMakeLists.txt reads them, pedscreen-prep
// and the R package take them from here. A build may change them
// (-DPEDSCREEN_ND, -DPEDSCREEN_NPAR, -DPEDSCREEN_LARGE_ND,
// -DPEDSCREEN_LARGE_NPAR); the values then reach the programs' mains and
// pedscreen-prep, while the analysis itself is built once for both.

#include "analysis/program.h"

#ifndef PEDSCREEN_ND
#define PEDSCREEN_ND 30000
#endif
#ifndef PEDSCREEN_NPAR
#define PEDSCREEN_NPAR 35000
#endif
#ifndef PEDSCREEN_LARGE_ND
#define PEDSCREEN_LARGE_ND 10000000
#endif
#ifndef PEDSCREEN_LARGE_NPAR
#define PEDSCREEN_LARGE_NPAR 20000000
#endif

namespace analysis {

// The program for registry-sized studies, with sums kept at extended
// precision, since 4-byte sums drift at that size.
inline constexpr Program kPedscreenLarge{
    "pedscreen-large",
    {PEDSCREEN_LARGE_ND, PEDSCREEN_LARGE_NPAR, TraitSums::extended},
    {}};

inline constexpr Program kPedscreen{"pedscreen",
                                    {PEDSCREEN_ND, PEDSCREEN_NPAR, TraitSums::four_byte},
                                    kPedscreenLarge.name};

}  // namespace analysis
