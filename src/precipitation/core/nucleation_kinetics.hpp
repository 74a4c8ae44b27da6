// The nucleation quantities of every class of a time record: the critical
// nucleus, the atomic attachment rate, the incubation time and the
// steady-state nucleation rate per site.
#pragma once

#include "support/types.hpp"

namespace vn {

// Per-class arrays exchanged with the nucleation step: parpre holds 5
// columns of 60 classes (entry (j, col) at (j - 1) + 60 (col - 1)).
inline constexpr i64 kParpreColumns = 5;
inline double& parpre_entry(double* parpre, i64 j, i64 col) {
  return parpre[(j - 1) + 60 * (col - 1)];
}

// For the classes j = 1 .. of the class-state records from first_state:
// the critical nucleus (crisph) and from the matrix's diffusivities and
// mobilities at conx the attachment rate attach[j-1], the incubation time
// tao[j-1] and the rate rate[j-1] = attach Z exp(-G* / (k_B T)). parmat 3
// is the matrix's molar volume; parpre column 3 the precipitate's, column
// 5 the interfacial energy. gch may be overwritten for binary classes. A
// failure warns the host and leaves its error pending.
void ratenucl(i64 root, i64 first_state, i64 matrix, i64 matrix_set, const i64* idpre,
              const i64* ipcs, double* parmat, double* parpre, i64 dependent, const double* cond,
              const double* conx, const double* xnucl, i64 elements, double* gch, double* gstrain,
              double* rate, double* rc, double* tao, double* attach, double time, double* zel,
              Ws rova3, Ws scratch, Ws rez, Ws w);

// Atoms per unit cell of the matrix lattice by the phase's name: the first
// three-character window that reads BCC or bcc (2) or FCC or fcc (4), else
// 2.
double atoms_per_cell(i64 phase, Ws rez);

// The class's working parameters for crisph: par 1 .. 5 from parpre; a
// class of growth model <= 0 takes the binary composition ratio (par 6 =
// x_p, parmat 4 and 5 = x_0 and x_e), any other par 6 = 0.
void nucleus_parameters(i64 state, i64 j, const double* parpre, double* parmat, double* par,
                        i64 dependent, const double* conx, Ws w);

}  // namespace vn
