// Weights of the equilibria (used by the assessment of experiments) and
// saved sets of them (list at header word 12; a set of n weights has n + 9
// words: link, set number, n, the description's location, the weights
// times 1000 truncated, a 40-character description).
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Stores the weight in every equilibrium from number first through number
// last in list order. 1601 "NO SUCH EQUILIBRIUM" (routine QSELEQ), 1617
// "LAST EQUILIBRIUM BEFORE FIRST" (routine QMSETW). The current equilibrium
// stays current.
void qmsetw(i64 first, i64 last, double weight, Ws w);
// Lists the saved sets, then: mode below 0 saves the weights of all
// equilibria as a new set, mode above 0 restores that set, 0 only lists.
// 1812 "NO SUCH WEIGHT RECORD" (routine QBSWS).
void qbsws(i64 mode, std::string_view description, Ws w);

}  // namespace vn
