#pragma once
// A pedscreen-prep header that takes a part of pedscreen-plot: the layering
// check must reject this tree.
#include "plot/id_key.h"
