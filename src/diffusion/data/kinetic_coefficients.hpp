// The kinetic-coefficient matrix of a phase in the volume-fixed frame of
// reference, from the atomic mobilities of its elements, and the small
// dense-matrix routines of the diffusivity code. Matrices are stored column
// by column with leading dimension equal to their order: element (i, j) of
// an m×m matrix is at position idind(i, j, m) (1-based). Callers' buffers
// hold 80×80 reals.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMatrixOrder = 80;
inline constexpr i64 kMatrixBuffer = kMatrixOrder * kMatrixOrder;

// (j - 1)·n + i.
i64 idind(i64 i, i64 j, i64 n);
// c := a·b over n×n; c must not share storage with a or b.
void matmul(const double* a, const double* b, double* c, i64 n);
// c := a - b elementwise over n×n.
void matsub(const double* a, const double* b, double* c, i64 n);

// The kinetic coefficients of phase iph (composition set ics) at the
// current state of iwg. kind is the phase's data type plus 1; cls is not
// read; tp receives the current T and P; idep is the dependent element.
// The elements are those of the system other than the vacancy element,
// less any that is both zero-volume and of fixed stoichiometry in the
// phase, in element order (elements absent from the phase included).
// lbout: the volume-fixed matrix without the dependent element's row and
// column (order n - 1); rlball: the full volume-fixed matrix; gl0jj the
// lattice-fixed diag(M·u); gltjj (I - u·vᵀ)·diag(M·u). NONE and SIMPLE
// give zeros; DIFFUSIVITY, DILUTE and SIMPLISTIC the mobilities on the
// diagonal of lbout alone. More than 80 elements or a dependent element
// that is not among them: error 1234 (routine "DLBISC"), matrices zero.
void dlbisc(i64 kind, i64 cls, double* tp, i64 iph, i64 ics, i64 idep, double* lbout,
            double* rlball, double* gl0jj, double* gltjj, Ws iwg, Ws iwp, Ws iwd);

// The grain-boundary and dislocation addition to the mobility m of the
// element whose index array (kinetic-variable layout) is indx, for phase
// record lap, recomputing the equilibrium at the raised temperature.
void dgbadd2(i64 lap, const i64* indx, double& m, Ws iwd, Ws iwp, Ws iwg);

}  // namespace vn

namespace vn {

// The thermal-diffusion coefficient of the k-th independent element of the
// current phase record (main-record word 1 of w) at grid point j of np:
// u holds the u-fractions of the nc independent elements, constituent-
// major. The point's site fractions are set on the phase and the
// temperature t into REZ (iw); iwx is the scratch workspace of the
// back conversion. No k-th independent element: the fatal stop
// " FATAL ERROR 1 IN DGLKI".
double dglkt(double t, i64 k, i64 nc, i64 j, i64 np, const double* u, Ws w, Ws iwp, Ws iw,
             Ws iwx);

}  // namespace vn
