// The text of a trait value for a pedigree file: the shortest decimal that
// reads back as the same 4-byte real, which is what pedscreen stores.
#pragma once

#include <string>

namespace trait {

std::string float_text(double value);

}  // namespace trait
