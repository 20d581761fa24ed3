#pragma once
// The checker taking a part of the conversion beside it, by a relative
// path: the layering check must reject this tree.
#include "../convert/pedigree_conversion.h"
