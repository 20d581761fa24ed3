#pragma once
// A record-layer header that reaches into the analysis: the layering check
// must reject this tree.
#include "../analysis/run_state.h"
