// The lowest supporting hyperplane over the older grid at an overall
// composition, found by exchanging grid points into a simplex of as many
// vertices as elements until no point lies below the plane through them.
#pragma once

#include "support/types.hpp"

namespace vn {

// "No valid solution" of the search, which the console tells apart.
inline constexpr i64 kNoValidSolution = 2010;

// Most points of the older grid: the per-point flags of the search are one
// static table of that size.
inline constexpr i64 kOlderGridCapacity = 2'000'000;

// ng points of ne element fractions (xmf, 4-byte reals) with energies gval
// (G/RT per mole of atoms) and identifiers ident (phase, serial); xstart
// the overall composition. Results: chpot the plane's potentials, piarr
// the point of each vertex (0: a virtual pure-element vertex), xs the
// amount of each vertex. Every phase's composition set 1 gets the
// constitution of its lowest point relative to the plane (regenerated with
// the grid settings mnrgpt, stic). The first argument is not read.
// Errors (ROPTIM): 661 too few points, 662 a fraction above 4 in
// magnitude, 663 fractions not summing to 1 or no plane after an
// exchange, 2010 "No valid solution", 664 more points than the flag table.
void roptim(i64 mode, i64 ng, i64 ne, const double* gval, const float* xmf,
            const double* xstart, const i64* ident, i64* piarr, double* xs, i64 mnrgpt,
            i64 stic, double* chpot, Ws w, Ws g);

}  // namespace vn
