// Constituents of a charged phase that the charge balance forces to zero:
// found by least squares over the constituents that count and suspended in
// the phase record.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn::suspend_constituents {

// Suspends, in a phase that may be charged, the constituents that no
// neutral constitution contains; in console mode each writes
// " <constituent> IN <phase> SUBLATTICE   s REJECTED". Never leaves an
// error set.
void suspend_zero_site_fraction_constituents_in_phase_in_zuvo(i64 loc, Ws w, Ws g);
// The constraint matrix over the counting constituents (rows sublattices +
// 1, columns N + 1, the last column the right-hand side), column-major.
// Empty when a sublattice has no counting constituent.
void build_augmented_constraint_zuvo(i64 loc, std::vector<double>& matrix, i64& rows,
                                     i64& columns, Ws w, Ws g);
// Sublattice and species name (24 characters) of counting constituent c.
void constituent_name_zuvo(i64 loc, i64 c, i64& sublattice, std::string& name, Ws w, Ws g);
// The console line of one suspension.
void log_suspend_constituent(std::string_view constituent, std::string_view phase,
                             i64 sublattice);

}  // namespace vn::suspend_constituents
