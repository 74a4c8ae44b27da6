// The ionic two-sublattice liquid (C1, C2, ...)P (A1, A2, ..., Va, B1, ...)Q:
// cations on the first sublattice; anions, the charged vacancy and neutral
// species on the second. The site numbers P and Q follow from the charges
// and fractions so that the phase stays neutral.
#pragma once

#include "support/types.hpp"

namespace vn {

// Word 1 the vacancy's constituent number (n + 1 when there is none); word
// 2 where the neutral block starts (the vacancy's number when there is a
// vacancy, else the first neutral, else n + 1); words 3 and 4 how the
// vacancy enters the interaction being summed.
using Gzlyt1Block = WordBlock<4>;
// Reals 1-200 the raised site fractions, 201 the vacancy's fraction (0
// without one), 202 P, 203 Q, 203 + k the charge of constituent k.
struct Gzlyt2Block {
  double r[203 + 200] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
extern Gzlyt1Block gzlyt1;
extern Gzlyt2Block gzlyt2;

// Classifies the constituents of phase record lokph, works out P and Q,
// writes them as the site numbers and puts the configurational entropy
// with its derivatives into the result arrays (property 1). Error 1234
// above 200 constituents.
void gslyt2(i64 lokph, i64 ics, Ws w);
// The same walk and site numbers for phase index iph, without the entropy.
void calc_ionic_liquid_common_blocks(i64 iph, i64 ics, Ws w);
// Adds the group saved by gslyt3 to the current group, whose extensive
// properties count per Q sites. The arguments are not read.
void gslyt4(i64 lokph, Ws w);

}  // namespace vn
