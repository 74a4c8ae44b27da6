// The full equilibrium of the alloy with the matrix and every precipitate
// phase: the start of a run (preqcalc) and an older variant that chooses
// the composition sets by the global minimisation first (calcequil with
// findstable).
#pragma once

#include "support/types.hpp"

namespace vn {

// Precipitate compositions are kept with the precipitate as first index
// and a leading dimension of 10: entry (i, j) at (i - 1) + 10 (j - 1).
inline constexpr i64 kPrecipitateLead = 10;

// The alloy x (x[k-1] for component k; the dependent one's unused) at
// cond: T, P, with the matrix (matrix[0], set matrix_set[0]) entered, a
// second matrix phase matrix[1] (0: none) and the npre precipitates beside
// it. A precipitate on a matrix phase and set takes composition set 2 of a
// miscibility gap made for it. When only the second matrix phase is
// present the two matrix phases (and sets) change places. Outputs: the
// amount and molar volume of each precipitate, of the matrix, the matrix
// composition and the precipitate compositions. Error 9000 "NO MATRIX PHASE
// !" (PREQCALC) when neither matrix phase is present; a failure warns the
// host. The equilibrium is left without conditions in every case.
void preqcalc(i64* matrix, i64* matrix_set, const i64* precipitates, i64* precipitate_sets,
              i64 npre, i64 dependent, i64 elements, const double* cond, const double* x,
              double* amounts, double& matrix_amount, double* volumes, double& matrix_volume,
              double* matrix_x, double* precipitate_x, Ws rova3, Ws scratch, Ws rez);

// The composition sets that the global minimisation at cond, x finds
// stable: each precipitate takes the one stable set of its phase, or among
// several the one whose fractions of the listed components sum above 0.4;
// a set with a sum below 0.05 may become the matrix. The conditions stay.
void findstable(i64& matrix, i64& matrix_set, const i64* precipitates, i64* precipitate_sets,
                i64 npre, const i64* components, i64 ncomponents, i64 dependent, i64 elements,
                const double* cond, const double* x, Ws rova3, Ws rez);

// The older full equilibrium: composition sets from findstable, then the
// calculation at the conditions findstable left. Outputs as preqcalc, with
// the volumes (not molar volumes) of the phases.
void calcequil(i64& matrix, i64& matrix_set, const i64* precipitates, i64* precipitate_sets,
               i64 npre, const i64* components, i64 ncomponents, i64 main_component,
               i64 elements, const double* cond, const double* x, double* amounts,
               double& matrix_amount, double* volumes, double& matrix_volume, double* matrix_x,
               double* precipitate_x, Ws rova3, Ws scratch, Ws rez);

}  // namespace vn
