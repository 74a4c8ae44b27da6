// The components of a ROVA-3 workspace with their reference states: the
// reference state of one or all components set in the current equilibrium,
// and the list of the defined components with their reference states,
// which the console keeps over REINITIATE_MODULE.
#pragma once

#include "support/types.hpp"

namespace vn {

// Reference state of a component (0 or less: every component) in a phase
// (0 or less: none, the default reference) at T and P (the real
// missing-value marker: the current value): component record word 3 the
// phase, word 4 the reference end member of the component's species in
// that phase (0 without a phase), word 7 the moles of the species per
// formula unit (0 without a phase), words 8 and 9 T and P. A component
// without a species record gives 1603 "FATAL ERROR IN QSETRE, NO SUCH
// COMPONENT", a number that is not a component of the equilibrium 1603
// "NO SUCH COMPONENT" (routine "QSETRE"); the run goes on. Components
// treated before an error keep their new state.
void qsetre(i64 component, i64 phase, double t, double p, Ws w, Ws g);

// The defined components: their count, the species of each (in the order
// of the workspace's component list) and, from the current equilibrium,
// the reference phase, temperature and pressure of each (in the order of
// its component records; phase 0 when none was set). The arrays hold
// `capacity` entries. Without a current equilibrium the references are
// left out and 1601 (the equilibrium finder's) is set; more components than the
// arrays hold: 1604 "TOO MANY COMPONENTS" (routine "QGETCM").
void qgetcm(i64& count, i64* species, i64* phases, double* temperatures, double* pressures,
            i64 capacity, Ws w, Ws g);

}  // namespace vn
