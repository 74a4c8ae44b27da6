// Stepping of phases one at a time instead of the stable equilibrium, so
// that the properties of each phase can be followed along the axis even
// where it is not stable. Each phase is computed alone: it gets status 1
// and amount 1 while every other phase that takes part holds the temporary
// status -7 (a dormant phase -8) with amount 0. The points go into the
// result store like those of an ordinary STEP; at the end the store is
// appended to the store file ("*** Buffer saved on file *** " and its name
// logged), the axis list is marked 2 for the post-processor and the
// diagram kind is -1.
#pragma once

#include "support/types.hpp"

namespace vn {

// Most phases that the separate stepping follows.
inline constexpr i64 kSeparatePhasesMax = 1000;
// Most phases that the separate stepping on a composition axis follows.
inline constexpr i64 kSeparatePhasesOnCompositionMax = 100;

// SEPARATE_PHASES: at each step every phase is computed alone; a stored
// point holds every phase that could be computed there, each with the
// constitution and amount of its own calculation, and a line ends where a
// phase starts or stops being computable. A composition axis (codes 100 to
// 139) goes to qstsph3. Errors: those of qstster (1599, 1673 ...); 1663 "TOO
// MANY PHASES" (routine "QSTSPH") over kSeparatePhasesMax phases.
void qstsph(Ws store, Ws w, Ws g);

// SEPARATE_PHASES on a composition axis: each phase stepped alone over the
// axis, the other phases computed alone at each of its points. Errors:
// 1599 "ONE AXIS MUST BE DEFINED" (routine "QSTSTP"); 1632 "WRONG TYPE OF
// AXIS VARIABLE" (routine "QSTSPH2") unless the axis is one overall
// composition; 1663 "TOO MANY PHASES" (routine "QSTSPH") over
// kSeparatePhasesOnCompositionMax phases.
void qstsph3(Ws store, Ws w, Ws g);

// ONE_PHASE_AT_TIME: each phase in turn stepped alone from its start value
// up to the axis maximum, then from the start value down to the minimum,
// each direction a line of its own. Error: 1599 "ONE AXIS MUST BE DEFINED"
// (routine "QSTSTP") unless exactly one axis is set.
void qstsphq(Ws store, Ws w, Ws g);

}  // namespace vn
