// The ionic two-sublattice liquid (C1, C2, ...)P (A1, A2, ..., Va, B1, ...)Q:
// cations on the first sublattice; anions, the charged vacancy and neutral
// species on the second. The site numbers P and Q follow from the charges
// and fractions so that the phase stays neutral.
#pragma once

#include "support/types.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn {


// The same walk and site numbers for phase index iph, without the entropy.
void calc_ionic_liquid_common_blocks(i64 iph, i64 ics, Ws w);

}  // namespace vn
