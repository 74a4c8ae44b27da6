// Boundary conditions: what passes the lower and the upper boundary of a
// cell, and the boundary of an inactive phase or an inactive region. A
// condition record holds one of nine types and one slot per component
// (and per matrix phase at the boundary); the simulation engines read it.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The boundary branch of SET_CONDITION for the current cell:
// "BOUNDARY " (default LOWER until the lower boundary has a condition),
// then "CONDITION TYPE " and the type's questions. Errors (routine
// "DEBNDC"): 1820 "NO SUCH BOUNDARY", 1821 "NO REGIONS DEFINED", 1822
// "NO SUCH CONDITION"; 1234 "idgr=0" (routine "DMSCND") when there is no
// slot to fill. A question that fails while the slots are filled leaves
// a closed boundary ("ASSUMING A CLOSED SYSTEM").
void debndc(std::string& line, i64& pos, i64 cell, i64 cell_record, Ws iw, Ws rova3, Ws rez);

// The condition of an inactive phase, at word 11 of its phase record
// `lap`, from the first matrix phase record from `lap` on.
void debnd2(std::string& line, i64& pos, i64 lap, i64 unused, Ws iw, Ws rova3, Ws rez,
            i64 length);

// The condition of an inactive region, at word 34 of the inactive-region
// record `record`; `leave_out` is the element that needs no slot.
void debnd3(std::string& line, i64& pos, i64 record, i64 leave_out, Ws iw, Ws rova3, Ws rez,
            i64 length);

// True when every constituent of the phase (composition set 1) is a
// species named as an element, in at most two characters.
bool dcdeas(i64 phase, Ws rez);

}  // namespace vn
