// Diffusivities and mobilities of the matrix phase, read by name from the
// kinetic state variables of the current equilibrium: the diffusion
// matrix DC(...), the chemical mobility matrix LB(...) and the mobilities
// M(...). Matrices are 19 x 19 with leading dimension 19 (entry (a, b) at
// a - 1 + 19 (b - 1)); row and column a belong to element is[a-1], the
// independent elements in increasing order.
#pragma once

#include "support/types.hpp"

namespace vn {

// COMMON dijmod: word 1 is a factor on every diffusivity and mobility read
// here (0 means 1); word 2 the fixed binary diffusion coefficient (m2/s, 0
// when none is given); word 3 the composition-form flag of the interface
// solver (-1: diffusion coefficients and composition differences, 0:
// mobilities and potential differences).
struct DijmodBlock {
  double mobility_factor = 0.0;     // 0 means 1
  double binary_diffusivity = 0.0;  // m2/s, 0 when none is given
  double composition_form = 0.0;    // -1 composition differences, 0 potential differences
};
extern DijmodBlock dijmod;

inline constexpr i64 kDiffusionLead = 19;

// Even selector: the n x n diffusion matrix (getdijda); odd: the
// mobilities of elements 1..n+1 (getmobda).
void getdc(i64 root, i64 phase, i64 set, i64 n, i64 dependent, double* dij, double* mobilities,
           i64 selector, Ws rova3, Ws rez, Ws w);
// The n x n diffusion matrix, or only its diagonal for diffusion data of
// kinds 1 and 2 (the other entries keep the caller's values). A failed
// evaluation sets 3411 "FAILED TO GET DIFFUSIVITY DATA" (GETDIJDA) at
// once; a matrix phase without diffusion data is refused with an error.
void getdijda(i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* dij,
              double factor, Ws rova3, Ws rez);
// The same for the chemical mobilities LB(...).
void getchmob(i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* dij,
              double factor, Ws rova3, Ws rez);
// The mobility of every element 1..n+1.
void getmobda(i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* mobilities,
              double factor, Ws rova3, Ws rez);

// getdijda (even selector) and getmobda (odd) in one: diffusion data of
// kinds 1, 2, 6 and 7 are read by name (the diagonal, or every mobility);
// any other kind takes the values that the test evaluation of the first
// diagonal entry leaves in the diffusion cache, where a value of exactly 0
// fails with 3411 (QDIJD). A
// matrix phase without diffusion data is refused with an error.
void qdijd(i64 selector, i64 phase, i64 set, i64 dependent, i64 n, const i64* is, double* dij,
           double* mobilities, double factor, Ws rova3, Ws rez);

// The matrix's diffusion matrix over the elements - 1 independent
// components (and with `mobilities` also the mobilities of every element),
// or the user's binary diffusivity when condition word 74 holds a
// prefactor.
void matrix_diffusivities(i64 root, i64 matrix, i64 matrix_set, i64 elements, i64 dependent,
                          double* dij, double* mjj, bool mobilities, Ws rova3, Ws rez, Ws w);

}  // namespace vn
