// Setting blocks of the equilibrium console that are saved with the ROVA-3
// workspace: two console setting words and one start-value word. Minimal
// forms until the console itself is built.
#pragma once

#include "support/types.hpp"
#include "zuvo/rova3_blocks.hpp"

namespace vn {

// Two console setting words.
using QbppBlock = WordBlock<2>;
extern QbppBlock qbpp;
// Start-value setting: word 1 is kept with the workspace.
using IntstiBlock = WordBlock<1>;
extern IntstiBlock intsti;

// Terms of a condition expression being handled (the denominator of a dot
// derivative): four index words per term in qconi, a factor per term in
// qconr; 20 terms at most.
inline constexpr i64 kMaxConditionTerms = 20;
using QconiBlock = WordBlock<4 * kMaxConditionTerms>;
using QconrBlock = RealBlock<kMaxConditionTerms>;
extern QconiBlock qconi;
extern QconrBlock qconr;

// Lists the active conditions and the degrees of freedom of the current
// equilibrium on the unit. Minimal form: writes nothing.
void qwacnd(i64 unit, Ws w, Ws g);

// Reference state of a component (0: every component) in a phase (0: none)
// at T and P (the real missing-value marker: the current value): component
// record word 3 the phase, word 4 the reference end member of the
// component's species in that phase, word 7 the moles of the species per
// formula unit, words 8 and 9 T and P. A component without a species
// record gives 1603 "FATAL ERROR IN QSETRE, NO SUCH COMPONENT", one that is
// not in the equilibrium 1603 "NO SUCH COMPONENT" (routine "QSETRE"); the
// run goes on.
void qsetre(i64 component, i64 phase, double t, double p, Ws w, Ws g);

}  // namespace vn
