// screen_in_memory.cpp of the analysis with pedscreen-large's capacities.
#include "large_capacity.h"
#include "analysis/screen_in_memory.cpp"
