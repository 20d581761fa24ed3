#pragma once
// The reader taking a part of the trait's numbers, which stand on it: the
// layering check must reject this tree.
#include "prep/trait/trait_request.h"
