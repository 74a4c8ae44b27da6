// The stepping loop: follows the current equilibrium along the first axis
// from each start point, computes a point at every step, stores every
// accepted point and ends each line exactly where the stable phase set
// changes; the next line starts there with the new set.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// "NO STEP AXIS".
inline constexpr i64 kNoStepAxis = 1779;

// Room of the phase-code list of a line (count and 19 codes).
inline constexpr i64 kSteppingPhaseCodes = 20;

// icode: -1 an ordinary run (back -1, or 0 when a break condition ended
// it); another value below 1 a re-entrant run, which returns 1 before a
// line that follows a phase-set change, 2 at an axis limit, 0 at the end,
// 1673/1674 without initial equilibrium and minus the code of any other
// error; 1 or 2 continue a re-entrant run. ncav: in the room of cav, out
// the values put there (re-entrant mode: the axis value and the values of
// the listed variable yaxel after each point); npr (kSteppingPhaseCodes
// words): the count and codes 10 * phase + set - 1 of the stable phases at
// each line start; nyv the values per point. Errors (routine "QSTEPL"):
// 1779 "NO STEP AXIS", 1777 "ILLEGAL DEPENDENT AXIS", 1789 "Illegal
// reenter code"; those of the start points and calculations. Bounds: 1780
// "Too many steps in one STEP", 1781 "Too many lines start at one axis
// value" (the STEP ends); 1782 "Too many stable phases for the phase list"
// (the line ends).
void qstepl(i64& icode, i64& ncav, double* cav, i64* npr, std::string_view yaxel, i64& nyv,
            Ws store, Ws w, Ws g);

// Forgets everything the loop keeps between calls (for tests).
void reset_stepping_loop();

}  // namespace vn
