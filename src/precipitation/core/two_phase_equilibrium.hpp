// The equilibrium of the matrix with one precipitate phase, optionally with
// a capillarity energy added to the precipitate.
#pragma once

#include "support/types.hpp"

namespace vn {

// The matrix (phase 0: none) beside the precipitate (phase 0: none) at
// temperature t, 101325 Pa and the mole fractions x (x[k-1] for component
// k; the dependent one's unused). With a precipitate and a radius r other
// than 0, the precipitate's Gibbs energy is raised by 2 c[1] c[2] / r + c[3]
// per mole of substitutional atoms (c[1] the interfacial energy, c[2] the
// molar volume, c[3] a molar energy) for the calculation only: the addition
// is taken off again on every exit. Outputs: the matrix's and the
// precipitate's compositions. The calculation is retried with all start
// values and by the global minimisation; a failure warns the host and leaves
// its error pending. On success no conditions stay and every phase is
// suspended.
void calcequil2(i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 dependent,
                double t, const double* x, const double* c, i64 elements, double r,
                double* matrix_x, double* precipitate_x, Ws rova3, Ws scratch, Ws rez);
// calcequil2 without any capillarity energy.
void calcequil1(i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 dependent,
                double t, const double* x, const double* c, i64 elements, double r,
                double* matrix_x, double* precipitate_x, Ws rova3, Ws scratch, Ws rez);

// The equilibrium of the matrix (status entered, amount 1) with the
// precipitate fixed at zero amount (phase 0: none) at temperature t and
// 101325 Pa, with the mole fractions x set for every element but the
// dependent one and the zero-volume elements of the set-up in w, whose
// contents are left free. Outputs: the precipitate's and the matrix's
// compositions. Retried as calcequil2; a failure writes its line on the
// output unit and leaves its error pending. On success no conditions stay
// and every phase is suspended.
void calcnple(i64 precipitate, i64 precipitate_set, i64 matrix, i64 matrix_set, i64 dependent,
              double t, const double* x, i64 elements, double* precipitate_x, double* matrix_x,
              Ws rova3, Ws scratch, Ws rez, Ws w);

}  // namespace vn
