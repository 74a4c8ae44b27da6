// Splitting a finite volume of a homogenization cell in two: the matter is
// divided so that the halves continue the composition profile of the
// neighbourhood (a small constrained least-squares problem), or in
// proportion to their sizes when that problem has no usable solution.
#pragma once

#include "support/types.hpp"

namespace vn {

// The reals the split needs of the caller's work array for nel elements:
// the system's values (10 nel), its right-hand side, solution and the
// solver's sixteen work vectors (3 nel + 2 each).
inline i64 split_work_reals(i64 nel) { return 10 * nel + 18 * (3 * nel + 2); }

// Volume v becomes the lower half; a new volume, surface and boundary
// point follow it. error 1 when v's subregion is not in the cell (nothing
// is changed then).
void mrxgridupdate_splitlfi(i64 root, i64 cell, i64 v, Ws iw, double* work, i64& error);

// The moles of the lower (na) and upper (nb) part when v is cut at the
// fraction f of its width; error 1 when f is not inside (0, 1) or the
// problem has no solution with positive compositions.
void mrxgridupdate_optim_split(i64 root, i64 v, double f, Ws iw, double* work, double* na,
                               double* nb, i64& error);

// Solves the split's system of order 3 nel + 2 in compressed rows (1-based
// row starts and column indices, nnz = 10 nel) for the compositions of the
// two parts of sizes va and vb; na + nb = n element by element.
void mrxgridupdate_optim_split2(i64 nel, i64 nnz, const i64* substitutional, i64* row_starts,
                                i64* columns, double va, double vb, double tolerance,
                                const double* n, const double* ua, const double* ub,
                                double* values, double* rhs, double* solution, double* work,
                                double* na, double* nb, i64& error);

}  // namespace vn
