// Composition profiles entered as site fractions: one profile for every
// constituent of a phase but one on each sublattice, the one left out
// taking what the others leave of the sublattice.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The SITE_FRACTION entry of ENTER_COMPOSITIONS for phase record lap of
// region-definition record d (points grid points at `grid`), whose
// constituent records are made for the dependent component `dependent`.
// On each sublattice the constituent left out is the vacancy when the
// sublattice holds it (but the dependent component's species where that
// shares a sublattice of more than two constituents with it), else the
// dependent component's species when the sublattice holds it, else its
// last constituent; every other constituent's profile is read in sublattice
// order after "PROFILE FOR " and its name. A phase with a constituent that
// is not a neutral element is refused with 1000 "NOT POSSIBLE WITH THIS
// TYPE OF PHASE" (DMECMP), and an error of a profile leaves it pending.
void enter_site_fractions(std::string& line, i64& pos, i64 d, i64 lap, i64 points, i64 dependent,
                          const double* grid, Ws iw, Ws rez);

}  // namespace vn
