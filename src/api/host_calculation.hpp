// Equilibria and their calculation for a graphical host: creating and
// selecting equilibria, the degrees of freedom, computing, initial
// equilibria, the switches of the calculation and of the global
// minimisation, and the pending error as the host reads and clears it.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// CREATE_NEW_EQUILIBRIUM with the number and initiation code 2.
i64 cfcrne(i64 number);
// Makes the equilibrium with this number the current one.
i64 cfsleq(i64 number);
// Degrees of freedom of the current equilibrium (0 and the look-up's
// error when there is none).
i64 cfdof(i64& degrees);
// COMPUTE_EQUILIBRIUM when the degrees of freedom are 0 (else 1234
// "DEGREES OF FREEDOM NOT EQUAL TO ZERO" under "CFCE", nothing run); the
// result is the code of the failing calculation, its error left pending.
i64 cfce();
// As cfce with the option "*", under "CFCETH"; any failure of the
// calculation becomes 1234 "ERROR COMPUTING EQUILIBRIUM".
i64 cfceth();
// ADD-INITIAL-EQUILI in a direction from -2 to 2 (0: the default
// directions); another direction returns 1234 and sends nothing, with no
// error set.
i64 cfaie(i64 direction);
// Automatic addition of initial equilibria on (non-zero) or off (0).
i64 cfadie(i64 flag);
// The global test interval during MAP and STEP.
i64 cfsgti(i64 interval);
// The number of mesh points along an axis for automatic initial equilibria.
i64 cfsmsz(i64 number);
// Inside meshing points on (non-zero) or off (0).
i64 cfsims(i64 flag);
// The preferred Gibbs energy system (1 own, 2 the Java side, 3 both).
i64 cfsgwm(i64 mode);
// Global minimisation as much as possible (mode 1) or not (any other
// mode; the switch for test only is kept), its grid points per phase, the
// global test interval and the automatic initial equilibria (as cfadie).
i64 cfpsmo(i64 mode, i64 grid_points, i64 interval, i64 flag);
// One step of a MAP. The host calls it with code 0 first and then with the
// code it got back, until the code comes back as -999 (the map is complete,
// result 0) or the result is not 0. A mapping that finds no initial
// equilibrium gets a start point made from the current equilibrium; one
// that asks for a new composition set gets it from the global minimisation
// and goes on. For a positive code the phases of the current equilibrium
// are listed (count and names separated by a blank, NUL-terminated). A
// negative code is a fatal error of the mapping (error "QORMAP" "FATAL
// ERROR" with the code negated), a code of 1000 or more an error "QORMAP"
// "ERROR". The step-size switch of the minimisation is off during the call
// and as on entry afterwards.
i64 cfmre1(i64& code, i64& count, std::string& phases);
// The pending error: its code, and " ERROR IN ", the routine, " : " and the
// message cut to the host text's length less the routine name's trimmed
// length less 18, then a NUL. 0 and both arguments untouched when none.
// The error stays pending.
i64 cferr(i64& code, std::string& message);
// Clears the pending error.
i64 cfrese();

}  // namespace vn
