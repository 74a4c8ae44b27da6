// The short-range-order term of degree-8 interactions (disabled in this
// engine) and the quasichemical pair approximation of a binary phase whose
// constituents are the bond species AA, AB, BA, BB.
#pragma once

#include "support/types.hpp"
#include "rez/gibbs/outside_services.hpp"

namespace vn {

// The pair-approximation entropy of phase record lokph (one sublattice of
// AA, AB, BA, BB; the bond number Z stored as -Z in phase word 7), set
// ics, into the result arrays (property 1).
void gzqce(i64 lokph, i64 ics, Ws w);

}  // namespace vn
