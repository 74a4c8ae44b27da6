// The binary face-centred cubic tetrahedron with correlation variables: four
// sublattices carry the point fractions of A and B on the four sites, a
// fifth three correlation variables that shift the tetrahedron
// probabilities away from the products of the point fractions. The whole
// Gibbs energy, cluster entropy and a fixed bond energy, comes from here.
#pragma once

#include "support/types.hpp"

namespace vn {

// The phase (record lokph, set ics): five sublattices of 2, 2, 2, 2 and 4
// constituents. G and its derivatives into the result arrays (property 1).
void gzcvm8(i64 lokph, i64 ics, Ws w);
// G/RT (g[0]) and its T term (g[1]) with the derivatives with respect to
// the 11 variables (8 point fractions x, 3 correlation variables e): dg[11]
// and d2g[66] packed as i + j(j - 1)/2. flag is left 0.
void gcvmtb(const double* x, const double* e, double t, double* g, double* dg, double* d2g,
            i64& flag);
// The cluster entropy s with its derivatives, the 16 probabilities cf and
// their derivative tables dcf[16][11] and d2cf[16][66]. flag := 1 when a
// negative probability was repaired.
void scvmtb(const double* x, const double* e, double& s, double* dg, double* d2g, double* cf,
            double* dcf, double* d2cf, i64& flag);
// The entropy part of the first derivatives of the last gcvmtb (11 reals).
const double* cvm_entropy_derivatives();

}  // namespace vn
