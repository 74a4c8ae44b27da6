// The matrix of diffusion coefficients (or chemical mobilities) of the
// independent elements of the matrix phase at the current equilibrium, as
// the interface solver uses it, with its velocity scale: a power of ten of
// the largest diagonal entry. Matrices are column-major with leading
// dimension 30; row and column k belong to the k-th independent element.
#pragma once

#include "support/types.hpp"

namespace vn {

// COMMON tkdratio: 0.1 (largest |diagonal|) / (smallest |diagonal| below
// 1) of the last matrix built, read by rfactor at Omega = 0 and Omega >= 1;
// the solute-only flag (set by qdij only) and the potential-form flag (the
// negation of the composition-form flag), both logical words.
struct TkdratioBlock {
  double ratio = 0.0;
  i64 solute_only = kFalse;
  i64 potential_form = kFalse;
};
extern TkdratioBlock tkdratio;

// A composition-form flag word (dijmod word 3) as a bool: its lowest bit.
bool composition_form(double flag);

// The m x m matrix into dij of the m listed independent elements relative
// to the dependent one: diffusion coefficients DC, or with the composition
// form off the chemical mobilities LB, each times the multiplier (0 means
// 1). s := 10^t with t = log10 |largest diagonal diffusion coefficient|
// truncated towards zero. A diagonal without a non-zero diffusion
// coefficient is refused with 3401 "FAILED TO GET DIFFUSIVITY DATA"
// (QDIJ2). The composition array and the fixed coefficient are not read.
void qdij2(i64 phase, i64 set, i64 dependent, i64 m, const i64* independent, const double* x,
           double* dij, double multiplier, double composition_flag, double fixed, Ws rova3, Ws rez,
           double& s);
// The older form: reads the diffusion matrix the evaluation of
// DC(phase,e,e,U) leaves behind (a fixed coefficient other than 0 replaces
// every entry), or for solute-only diffusion data (kinds 1, 2, 4) the
// diagonal from tracer diffusivities or mobilities. A zero multiplier is
// replaced by 1 in the caller's word. A matrix phase without diffusion
// data writes and sets 3401 "No diffusivity data for the matrix phase.
// Stop!" (QDIJ), and the caller's process goes on; a failed evaluation or
// a zero mobility give 3401 "FAILED TO GET DIFFUSIVITY DATA" (QDIJ).
void qdij(i64 phase, i64 set, i64 dependent, i64 m, const i64* independent, const double* x,
          double* dij, double& multiplier, double composition_flag, double fixed, Ws rova3, Ws rez,
          double& s);
// Does nothing; kept for hosts that call it.
void pjac();

}  // namespace vn
