// The Jacobians of the Newton systems by one-sided finite differences:
// every element amount change of every volume is perturbed in turn, the
// volume's properties are evaluated anew and the fluxes of its faces are
// recomputed; the changes of the affected balances, scaled by the start
// amounts, give one column of the sparse value array. The coupled system
// of several cells copies the grid Jacobians and adds, in the columns of
// each cell's last volume, the dependence of the exchange between cells.
#pragma once

#include "support/types.hpp"

namespace vn {

// Fills `values` (in the order of the grid's fill map `fill`, 1-based
// entries) with the scaled Jacobian of the balances G - dN of cell `cell`
// and writes every face's base amount. The volumes' states are as before
// on success. damping and growth go to the change correction; boundary is
// handed to the boundary fluxes. error: 0, 1 for a non-finite or
// uncorrectable perturbation, or the failing evaluation's code. The
// column of a phase interface record takes both of its faces from its
// interface fluxes; a volume beside one takes the changes of both of the
// interface's faces, with rows for the interface record and the volume
// beyond it; the boundary source terms follow the interface's new
// boundary copies.
void mrxnjakob3(i64 nel, i64 nph, i64 settings, i64 cell, i64& error, i64 boundary,
                const i64* fill, Ws rova3, Ws scratch, Ws rez, Ws iw, double dt, double damping,
                double growth, double time, double* values);

// Fills the coupled value array of all cells (cell-set words 9, 11 and 6)
// from the grid Jacobians that mrxnjakob3 left in every grid's words 10
// and 12. In the columns of a cell's last volume, perturbed with the
// fallback rule, every cell's last volume W gets the scaled change of its
// gain through its outer face, S theta dt (J'(W) - J(W)) / N(W, i), with
// J the net exchange flux of W's cell from `net` (n reals per cell in
// chain order, as mrxcellflux gave them for the current state) and J' that
// of the perturbed state; W's own block has it added. error: 0, 1 for a
// non-finite or uncorrectable perturbation, or the failing evaluation's
// code.
void mrxnjakob_cells(i64 nel, i64 nph, i64 settings, i64& error, Ws rova3, Ws scratch, Ws rez,
                     Ws iw, double dt, double damping, double growth, double time,
                     const double* net);

}  // namespace vn
