#pragma once
// The screen taking a part of the program around it, which pedscreen-prep
// and R leave out: the layering check must reject this tree.
#include "analysis/program/process.h"
