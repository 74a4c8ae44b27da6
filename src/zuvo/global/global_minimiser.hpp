// The global minimisation of the current equilibrium: from its conditions,
// the lowest hyperplane over the phase grids gives the stable phases, their
// composition sets, amounts and start constitutions, after which the
// equilibrium is calculated and verified against the grid; or the test of
// a calculated result for a grid point below its potentials' hyperplane.
#pragma once

#include "support/types.hpp"

namespace vn {

// Codes of the global minimisation that its callers tell apart.
inline constexpr i64 kFreedomNotZero = 2003;  // "Degrees of freedom not zero"
// "Recompile needed for this number of elements", "Condition not supported
// for global equilibrium" and the other conditions it does not take.
inline constexpr i64 kGlobalNotPossible = 2004;
inline constexpr i64 kGlobalTurnedOff = 2005;  // "Global minimization turned off"
inline constexpr i64 kNewSets = 2008;          // "New composition sets needed"
// "Current equilibrium not global, try again"
inline constexpr i64 kNotGlobal = 2009;

// The entry: forwards to the run-mode entry qmjbsvx2.
void qmjbsv1(i64 mode, i64 message, i64* newphl, Ws w, Ws g);
// The run-mode entry: in ZUVO run mode 1 the engine's own body, in mode 2
// the Java side.
void qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws zw, Ws w);
// The engine's own body. mode: tens digit the job (0, 6 calculation from
// the conditions; 1-3 test of the result; 4, 5 start values only), units
// digit 1 the testing dialogue. message > 0 writes progress lines.
// newphl: the words of a new-phase list (new_phase_list.hpp), room for
// the system's n elements at least: the phase record concerned on 2008 and
// 2009, or the composition sets a search created.
void native_qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws w, Ws g);

}  // namespace vn
