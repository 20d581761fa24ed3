// outliers.cpp of the analysis with pedscreen-large's capacities.
#include "large_capacity.h"
#include "analysis/outliers.cpp"
