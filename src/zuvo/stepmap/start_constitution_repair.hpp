// Repair of composition sets that are not stable at a calculated point:
// each set tries the default constitutions of its phase, keeps one that
// differs from the other sets of the phase, and says whether the caller
// must calculate the equilibrium again.
#pragma once

#include "support/types.hpp"
#include "zuvo/global/outside_services.hpp"

namespace vn {

// Sets put aside (status -5) of equilibrium record leq: a set that gets a
// new constitution is entered again (status 0) and flag := 1; flag is left
// alone otherwise. Returns with the error of a failing mass calculation.
void qbrsph1(i64& flag, i64 leq, Ws w, Ws g);
// qbrsph2, the same repair of entered sets that are not stable, is
// declared with the services that the global minimisation calls.

}  // namespace vn
