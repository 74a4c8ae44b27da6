// One ROVA-3 condition set from code: a state-variable expression and a
// real value handed to the SET_CONDITION parser.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Sets the condition "text = value" on the current equilibrium of rova3
// (the text cut at 256 characters); with debugging on, the text and the
// value are written on the output unit first. An error is reported and
// stays set.
void dscond(const std::string& text, double value, Ws rova3, Ws rez);

}  // namespace vn
