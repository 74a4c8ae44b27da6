/*
 * Refreshes two liquid enthalpies from the current equilibrium, overwriting each only after its
 * evaluation succeeds; if the first fails, the second is not tried.
 */
#include "zuvo/stepmap/liquid_reference.hpp"

#include "support/error_state.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"

namespace vn {

QhliqBlock qhliq;

void qzhsol(i64& noliq, double& h1, double& h2, Ws w, Ws g) {
  double hm = h1;
  qgvalf("HM(LIQ)", hm, w, g);
  if (error_pending()) {
    reserr();
    noliq = kTrue;
    return;
  }
  h1 = hm;
  double hw = h2;
  qgvalf("HW(LIQ)", hw, w, g);
  if (error_pending()) {
    reserr();
  } else {
    h2 = hw;
  }
}

}  // namespace vn
