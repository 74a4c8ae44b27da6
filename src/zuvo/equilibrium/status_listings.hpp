// Status lists of the current equilibrium: its phases by status (with
// driving forces and amounts, or by name, or the fixed phases with their
// fixed amounts), its components with their reference states and its
// species. Kinds: phases 0 or 5 all with details, 1 suspended, 2 entered,
// 3 dormant, 4 fixed; components and species 0 all, 1 suspended, 2
// entered, 3 special. Without a current equilibrium each sets 1601 "NO
// SUCH EQUILIBRIUM" (routine IQPREQ) and writes nothing.
#pragma once

#include <string>

#include "support/types.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {


// The fixed phases as "FIXED PHASES: " and NAME=amount items in the text
// (cut at its size); kind 4 only, the text is left as it is when no phase
// is fixed. qzpsts takes phases with status 2 or more, qzqsts only those
// with status 2. A name of more than 21 characters leaves no room for its
// amount: 1268 "OVERFLOW IN OUTPUT FORMAT" (routine WRINUM).
void qzpsts(i64 kind, std::string& text, Ws zw, Ws w);
void qzqsts(i64 kind, std::string& text, Ws zw, Ws w);

// The compact component list (kinds 0, 1, 2).
void qwcsts(i64 kind, i64 unit, Ws zw, Ws w);

}  // namespace vn
