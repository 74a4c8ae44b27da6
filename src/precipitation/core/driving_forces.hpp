// The chemical driving force of every precipitate class for nucleation
// from the current matrix, the composition of its nucleus and the molar
// volumes of the matrix and of the nuclei, under each class's interface
// condition: orthoequilibrium, an estimate at a stored composition, NPLE,
// paraequilibrium or the smooth transition.
#pragma once

#include "support/types.hpp"

namespace vn {

// The matrix (idmat, imcs) alone at cond (T, P) and the composition conx,
// with the npre precipitate phases (idpre, ipcs, along the precipitate
// chain from `first_precipitate`) dormant. Per class j in class-chain
// order: gch[j-1] the driving force (J/mol, negative when the precipitate
// can form), the nucleus composition in xnucl (leading dimension 60) and
// vmprecip[j-1] its molar volume per substitutional atom; matrix_volume
// that of the matrix. The matrix's site fractions are kept in the
// condition record `cond_record` and start the next call. A failure leaves
// its error pending (outputs computed so far stay); no conditions remain.
void gchem(i64 cond_record, i64 first_precipitate, i64 idmat, i64 imcs, const i64* idpre,
           const i64* ipcs, i64 npre, i64& dependent, const double* cond, const double* conx,
           i64 elements, double* gch, double* xnucl, double& matrix_volume, double* vmprecip,
           Ws rova3, Ws scratch, Ws rez, Ws w);

// The classes with interface condition 1: the precipitate alone at the
// composition stored in the class record against the matrix potentials
// potmat (0 for a class without equilibrium amount).
void gchemest(i64 root, i64 first_class, const i64* idpre, const i64* ipcs, i64 nclasses,
              i64 dependent, const double* cond, i64 elements, double* gch, double* xnucl,
              const double* potmat, double* vmprecip, Ws rova3, Ws scratch, Ws rez, Ws w);
// The classes with interface condition 3: the paraequilibrium driving
// force and composition.
void gchempar(i64 root, i64 first_class, i64 idmat, i64 imcs, const i64* idpre, const i64* ipcs,
              i64 nclasses, i64 dependent, const double* cond, i64 elements, const double* conx,
              double* gch, double* xnucl, double* vmprecip, Ws rova3, Ws scratch, Ws rez, Ws w);
// The smooth classes: a composition between the orthoequilibrium (already
// in gch and xnucl) and the paraequilibrium one; class word 10 := 1 when
// it stays the orthoequilibrium one, else 2.
void gchemsmo(i64 root, i64 first_class, i64 idmat, i64 imcs, const i64* idpre, const i64* ipcs,
              i64 nclasses, i64& dependent, const double* cond, i64 elements, const double* conx,
              double* gch, double* xnucl, const double* potmat, double* mjj, double* vmprecip,
              Ws rova3, Ws scratch, Ws rez, Ws w);
// The classes with interface condition 2: the precipitate at the matrix's
// substitutional ratios with the major interstitial in equilibrium.
void gchemnpl(i64 root, i64 first_class, i64 idmat, i64 imcs, const i64* idpre, const i64* ipcs,
              i64 nclasses, i64 dependent, const double* cond, const double* conx, i64 elements,
              double* gch, double* xnucl, const double* potmat, double* vmprecip, Ws rova3,
              Ws scratch, Ws rez, Ws w);

}  // namespace vn
