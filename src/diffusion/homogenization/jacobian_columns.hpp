// The pieces of a finite-difference column of the Newton systems: the
// perturbation of one variable (the change of one element's amount in one
// volume), the time-weighted amount a face moves over the step, its
// transfer between the face's two volumes, and the copy of one grid entry
// into the coupled system of several cells.
#pragma once

#include "support/types.hpp"

namespace vn {

// out = dn with element k (0-based) perturbed. a = dn[k], g = gain[k], s =
// moles[k]; c is the volume's total amount times the relative tolerance and
// b the relative perturbation factor; e = 0.1 s b + c, h = s b + c.
// Fallback rule (directional false, or |a| < e): out[k] = c - s b, or c + s
// b when that lies within e of a. Directional rule: a moves towards g by h
// or by half the distance to g, whichever is larger, and a non-positive a
// moved down by more than s is moved up by h instead. error = 1 when a
// component of out is not finite; left as it is otherwise.
void mrxnjakob3_2(i64 nel, i64 k, double* out, const double* dn, const double* gain,
                  const double* moles, double c, double b, bool directional, i64& error);

// out(i) = ((1 - theta) old(i) + theta new(i)) dt.
void mrxnjakob3_3(i64 nel, double* out, double theta, double dt, const double* old_flux,
                  const double* new_flux);

// With c as in mrxnjakob3_3: acc(i) -= c(i) (the face's lower volume) and
// acc(nel + i) += c(i) (its upper volume).
void mrxnjakob3_4(i64 nel, double dt, double theta, const double* old_flux, const double* new_flux,
                  double* acc);

// coupled[coupled_fill[coupled_pos]] = grid[grid_fill[grid_pos]], positions
// and fill-map entries 1-based as the sparse pattern stores them.
void mrxnjakob_cells_1(double* coupled, const i64* coupled_fill, i64 coupled_pos,
                       const double* grid, const i64* grid_fill, i64 grid_pos);

}  // namespace vn
