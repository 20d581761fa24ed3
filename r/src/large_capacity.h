// pedscreen-large's build of the analysis: its capacities and extended sums,
// in a namespace of its own so that it sits beside pedscreen's build in one
// library. The capacities are stated once, in analysis/large_capacity.h.
#pragma once
#include "analysis/large_capacity.h"
#define PEDSCREEN_ND PEDSCREEN_LARGE_RECORDS
#define PEDSCREEN_NPAR PEDSCREEN_LARGE_PAIRS
#define PEDSCREEN_EXTENDED_SUMS
#define analysis analysis_large
