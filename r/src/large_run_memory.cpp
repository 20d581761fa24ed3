// run_memory.cpp of the analysis with pedscreen-large's capacities.
#include "large_capacity.h"
#include "analysis/run_memory.cpp"
