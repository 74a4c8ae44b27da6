// The short-range-order term of degree-8 interactions (disabled in this
// engine) and the quasichemical pair approximation of a binary phase whose
// constituents are the bond species AA, AB, BA, BB.
#pragma once

#include "support/types.hpp"

namespace vn {

// Clears the value val, the 10 first derivatives dgsro and the 10 second
// derivatives d2gsro, and refuses the call: the term is not available.
void gzsrop(const double* ysro, const double* ff, double& val, double* dgsro, double* d2gsro);
// The pair-approximation entropy of phase record lokph (one sublattice of
// AA, AB, BA, BB; the bond number Z stored as -Z in phase word 7), set
// ics, into the result arrays (property 1).
void gzqce(i64 lokph, i64 ics, Ws w);

}  // namespace vn
