// Hidden miscibility gaps and ordering after a converged calculation: the
// composition sets of a phase are restarted from default constitutions and
// iterated again to see whether they really coincide; and the distance of
// a set from the nearest stable set of the same phase.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/phase_structure.hpp"

namespace vn {

// A saved phase structure and constitution, as the phase-structure query
// of the Gibbs energy system gives it. Sized for the largest phase (an
// ideal phase of up to 4,999 constituents), so no phase overruns it.
struct SavedPhaseConstitution {
  i64 phase = 0;
  i64 set = 0;
  i64 nsub = 0;
  i64 counts[kMaxPhaseSublattices] = {};
  double sites[kMaxPhaseSublattices] = {};
  double sums[5] = {};
  i64 species[kMaxIdealConstituents] = {};
  double fractions[kMaxIdealConstituents] = {};
};
// The saved constitution of the reference set of the test (shared with
// the mapping start points).
extern SavedPhaseConstitution mapsl;

// Tests the phases of the equilibrium record (the current one) that have
// more than one composition set, and runs the ordering test on phases that
// the Gibbs energy system marks with phase status bit 31. change on entry:
// negative when the caller holds no iteration work records (they are
// created; removals are reported and no set is marked -5). On return: a
// phase record to add (or, with a negative entry, to remove) that the
// iteration asked for; minus a trial set marked -5 as coinciding with a
// stable set; 0 when there is nothing to do. An unexpected error is written
// on the error unit ("Unexpected error in QBMGAP " and its code) and
// cleared, the saved constitutions restored.
void qbmgap(i64 equilibrium, i64& change, Ws w, Ws g);
// Variant that tests every pair with a set marked -5 or currently
// coinciding, choosing the trial set by the smaller amount.
void qbmgapp(i64 equilibrium, i64& change, Ws w, Ws g);
// Variants that iterate the dormant trial set until its driving force
// settles and judge the gap by that force: from the two sets' default
// constitutions (qbmgap1) or from every choice of major constituents
// (qbmgap2).
void qbmgap1(i64 equilibrium, i64& change, Ws w, Ws g);
void qbmgap2(i64 equilibrium, i64& change, Ws w, Ws g);
// The stable record (status above 0) of the same phase whose site
// fractions lie nearest to those of the given record, and the largest
// difference of a site fraction between the two; both 0 when there is
// none.
void qmjphdist(i64 loc, i64& nearest, double& distance, Ws w, Ws g);

}  // namespace vn
