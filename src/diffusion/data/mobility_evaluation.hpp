// The atomic mobility of one constituent species in one phase from the
// mobility pseudo-phases of the phase's diffusion data: the Redlich-Kister
// sums of the activation (property slot 2) and frequency-factor (slot 3)
// parameters at the current constitution, the ordered part of an ordered
// phase, the constituent correction functions and the magnetic factor;
// and two small readers, the vacancy fraction of a sublattice and the
// heat-transfer parameters of the diffusion workspace.
#pragma once

#include "database/diffusion_records.hpp"
#include "support/types.hpp"

namespace vn {

// Mobility of species isp in phase iph, composition set ics (below 1 set
// to 1 in the caller's variable), isub the sublattice to take when the
// species occurs on several; iw the REZ workspace, iwp the ROVA-3 one (for
// the order functions). Errors are set silently (routine "DMCALC") and the
// result is then 0; a species that is no constituent gives 0 and no error.
void dmcalc(i64 iph, i64& ics, i64 isp, i64 isub, double& result, Ws iw, Ws iwp);
// Magnetic factor of the mobility: iopt 1 substitutional (x an activation
// energy), 2 interstitial (x the substitutional activation sum, which must
// not be 0). Another iopt: "NO SUCH OPTION" (routine "DMAGAD") and 0.
double dmagad(i64 iopt, i64 iph, i64 ics, i64 isp, double x, Ws iw);
// The magnetic alpha of species isp in phase iph; ivar the variable symbol
// that gives it, 0 when the stored value is used. Routine "DGTALP".
void dgtalp(i64 iph, i64 isp, double& alpha, i64& ivar, Ws iw);
// Value of the order function ifun (2 Q, 3 F) of ordering record ord, 0
// when absent. A function still in text form is compiled first (once);
// one that does not compile leaves its error set and value unchanged.
void dgtord(i64 ord, i64 ifun, double& value, Ws iw, Ws iwp);
// The site-fraction weighted sum of the activation parts of the
// constituents of iph that are not zero-volume species. Routine "DGTQSL".
void dgtqsl(i64 iph, i64 ics, double& x, Ws iw);
// yva := the site fractions on sublattice isub of the constituents whose
// names begin with "VA"; true when there is one. Without diffusion data:
// "No diffusion data" (routine "DHASVA2") and false.
bool dhasva2(i64 iph, i64 ics, i64 isub, double& yva, Ws iw);
// The heat-transfer parameter of element iel in phase iph from the chain of
// the diffusion workspace w (header word 31), 0 when there is none.
void dgtqp(double& val, i64 iel, i64 iph, Ws w);

}  // namespace vn
