// Element fractions of a phase and the comparison of two composition sets.
//
// Element arrays are indexed by element index: x[i - 1] holds element i,
// for i = 1 ... e, e being the largest element index that occurs in a
// listed constituent of the phase; entries beyond e are not written. The
// vacancy and the electron never contribute. Callers provide
// kMaxElementIndex places when they do not know e.
#pragma once

#include "support/types.hpp"

namespace vn {

// Largest element index: 80 elements besides the electron and the vacancy,
// 81 when "ZE" is one of them.
inline constexpr i64 kMaxElementIndex = 81;

// Mole fractions of the elements in composition set `set` of the phase.
void gsgxf(i64 phase, i64 set, double* x, Ws w);
// Mass fractions of the elements.
void gsgwf(i64 phase, i64 set, double* x, Ws w);
// Atoms (sites-weighted sum of the non-vacancy fractions) and charge per
// formula unit.
void getatomsperformulaunitandcharge(i64 phase, i64 set, double& atoms, double& charge, Ws w);
// Site fractions from the mole fractions of element species: n values for
// the species indices given; the constituents of nsub sublattices (counts
// per sublattice, species indices in one list). On a sublattice with more
// than one constituent a positive value is taken as it is and at most one
// constituent without one (the dependent one) receives the rest of 1;
// sublattices with one constituent are not written. Arguments 3 and 9 are
// not used.
void gsxtoy(i64 n, const i64* species, i64 unused3, const double* values, i64 nsub,
            const i64* counts, const i64* constituents, double* y, i64 unused9, Ws w);

}  // namespace vn
