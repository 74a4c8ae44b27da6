// Checks of composition sets after a computed point: a proposed phase
// record that duplicates a stable composition set of its phase is refused,
// and phases that would become stable at the current potentials are sought
// without global minimisation.
#pragma once

#include "support/types.hpp"

namespace vn {

// Site fractions that qbsucs hands back (the caller's array).
inline constexpr i64 kNewPhaseFractions = 200;

// lrec := 0, and its status -5, when another composition set of the same
// phase is stable with the same constitution.
void qbscs(i64& lrec, Ws w, Ws g);
// idup := 1 when record lrec duplicates a stable set of its phase, else 0.
void qmscs(i64& idup, i64 lrec, Ws w, Ws g);
// The first phase record (lnew, 0 when none) that becomes stable when its
// phase is computed alone at the current potentials from several start
// constitutions; its site fractions go into yfr (kNewPhaseFractions
// places, also scratch). Statuses of -5 and below become 0. A phase with
// more site fractions than yfr holds is not tried.
void qbsucs(i64& lnew, double* yfr, Ws w, Ws g);

}  // namespace vn
