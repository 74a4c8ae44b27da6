// Further forms of the smooth ortho/paraequilibrium transition that a host
// may call: a candidate table that moves the matrix side of the interface
// together with the precipitate side, a tie-line consistency test, and five
// more formulas for the partition coefficient of a substitutional element.
#pragma once

#include "support/types.hpp"

namespace vn {

// The paraequilibrium matrix and precipitate compositions (20 reals each,
// zeroed first; left zero when the paraequilibrium does not form) at the
// matrix composition of time record tr for class record k. A failure is
// recorded ("Calculation failed in PARA2SMT", code 12) and stays pending.
void para2smt(i64 root, i64 tr, i64 k, double* xm, double* xp, Ws rova3, Ws scratch, Ws rez,
              Ws w);
// The orthoequilibrium matrix and precipitate compositions of the class of
// class-state record s at the stored matrix composition.
void caloesmt(i64 root, i64 s, double* xm, double* xp, Ws rova3, Ws scratch, Ws rez, Ws w);
// gchkasm2 with the kinetic factor over the difference between x and the
// matrix interface composition xm.
void gchkasmt(i64 root, i64 s, const double* x0, const double* xm, const double* x,
              const double* mu, const double* m, double& rc, double& kinetic, Ws rova3, Ws scratch,
              Ws rez, Ws w);
// The 100 paired candidates (matrix and precipitate side) of the class:
// their critical radii and kinetic factors. Nothing unless the class is
// smooth.
void calsmtpt(i64 root, i64 s, double* rcvalue, double* kpara, Ws rova3, Ws scratch, Ws rez,
              Ws w);
// The paired path: matrix compositions into conmat and precipitate
// compositions into conpre (100 x 20 each, row index first); crtcarr3 is
// the three-element form, to which crtcarry hands over.
void crtcarry(i64 nel, i64 i1, i64 d, const double* x0, const double* xm_oe, const double* xp_oe,
              const double* xm_pe, const double* xp_pe, double* conmat, double* conpre);
void crtcarr3(i64 nel, i64 i1, i64 d, const double* x0, const double* xm_oe, const double* xp_oe,
              const double* xm_pe, const double* xp_pe, double* conmat, double* conpre);

// True (a logical word) when element j of xp lies within 0.001 of the
// tie-line through x0 and xm fixed by element i; predicted := that value.
i64 masscons(const double* x0, const double* xm, const double* xp, i64 i, i64 j,
             double& predicted);

// Partition coefficients of element k between paraequilibrium (x_pe) and
// orthoequilibrium (x_oe) from the mobilities or diffusivities dd, the two
// driving forces and the first interstitial i1; gp is clipped as each
// formula needs and written back.
double calkpart(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1);
double calkpar2(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1);
double calkpar3(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1);
double calkpar4(i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* x_pe, i64 i1, double t);
// From the growth rate of the first size class of class-state record s.
// The arguments after x_oe are not read.
double calkpar6(i64 s, i64 k, const double* x0, const double* dd, double go, double& gp,
                const double* x_oe, const double* unused1, i64 unused2, double unused3, Ws w);

}  // namespace vn
