// Names of a phase's composition sets as the equilibrium module and the
// data model write them.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Writes the phase's name, "#" and the set number (one digit for sets 0 to
// 9) into text, cut or blank-padded to its length (26 characters when it is
// empty). When the name look-up fails the text is "*" and its error is
// cleared; an error pending before the call is pending again afterwards.
void qbphn1(i64 phase, i64 set, std::string& text, Ws w);

}  // namespace vn
