// The robust calculation: calculate, and when that fails search a stable
// phase set from scratch (every phase tried alone, the best one or two
// started, then the phase with the largest driving force added while one
// has a positive driving force) and calculate again.
#pragma once

#include "support/types.hpp"

namespace vn {

// Calculates the current equilibrium; on failure runs qbquild and
// calculates again. A failure of the search is reported here (with the
// hints for 1777 on the message unit) and stays set; a failure of the last
// calculation stays set unreported. mode is not used; kph is handed to
// qequil.
void qbquil(i64 mode, i64& kph, Ws w, Ws g);
// The search. Leaves the equilibrium calculated with the phase set found
// and gives every phase an ordinary status back (user-suspended -3,
// user-dormant -1). Errors (routine "QBQUILD"): 1777 "Please check your
// conditions and phases: no single phase stable", 1778 "Failed to find
// equilibrium". mode is not used.
void qbquild(i64 mode, i64& kph, Ws w, Ws g);

}  // namespace vn
