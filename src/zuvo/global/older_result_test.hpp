// The test of a calculated equilibrium against the older grid: the grid
// points lowest relative to the result's plane are tried in turn as start
// constitutions of their phases, and the one whose trial leaves the
// largest positive driving force, without reproducing a composition set
// already present, shows that the result is not global. Also the plain
// test of the point furthest below the plane, and a listing of the
// constitutions of the current equilibrium.
#pragma once

#include "support/types.hpp"

namespace vn {

// result := a grid point whose constitution is missing from the current
// equilibrium, 0 when the result stands, -1 when too many points lie on or
// below the plane of chpot (the elements' potentials divided by RT) to
// tell. Errors (ROPTST): 3045 "NO GRIDPOINTS", 3046 "NO ELEMENTS", 3050
// "Phase not found in list".
void roptstz(i64& result, i64 ne, i64 ng, const float* xmf, const double* gval,
             const double* chpot, const i64* ident, i64 mnrgpt, i64 stic, Ws w, Ws g);
// result := the point furthest below the plane, when more than 1E-6 below
// it (the earlier of equals), else 0.
void roptst(i64 ne, i64 ng, const float* xmf, const double* gval, const double* chpot,
            i64& result);
// Lists the site fractions of every phase record of the current
// equilibrium on the console output unit.
void rmjshy(Ws w, Ws g);

}  // namespace vn
