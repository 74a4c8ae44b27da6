// The end member of a phase whose composition is that of a species, used as
// a reference state of the species in the phase.
#pragma once

#include "support/types.hpp"

namespace vn {

// The end-member record of the phase (index) whose composition is
// proportional to the species' (index), and the moles of the species per
// formula unit (ratio). charged: a charged species is allowed; only: every
// sublattice must hold the species itself (vacancies passed over). best:
// the lowest-energy candidate is wanted; minimal form: the energies are not
// evaluated yet, so the first candidate in chain order is taken (the last
// one without best). Errors 1279 "NO SUCH REFERENCE STATE" (a charged
// species without charged), 1279 "CAOONT HANDLE 2 PHASE MODELS" (a
// partitioned phase), 1278 "NO SUCH COMPONENT" (no candidate), routine
// "GZFREF".
void gzfref(i64 phase, i64 species, i64& end_member, double& ratio, bool best, bool charged,
            bool only, Ws w);

}  // namespace vn
