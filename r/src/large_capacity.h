// pedscreen-large's build of the analysis: its capacities and extended sums,
// in a namespace of its own so that it sits beside pedscreen's build in one
// library. The capacities are those of the project's default build.
#pragma once
#define PEDSCREEN_ND 10000000
#define PEDSCREEN_NPAR 20000000
#define PEDSCREEN_EXTENDED_SUMS
#define analysis analysis_large
