// structure_checks.cpp of the analysis with pedscreen-large's capacities.
#include "large_capacity.h"
#include "analysis/structure_checks.cpp"
