// The two-part description of an ordered phase with a disordered part:
// G = G_ord(y) + F G_dis(x) for the extensive properties, F the number of
// disordered formula units per ordered one; the other properties gain the
// disordered part once. The disordered part's first sublattice averages the
// ordered (substitutional) sublattices; an interstitial sublattice maps one
// to one onto the disordered part's second.
#pragma once

#include "support/types.hpp"

namespace vn {

// Word j: the disordered constituent of the same species as ordered
// constituent j, 0 when there is none.
using Gzi2p1Block = WordBlock<200>;
// F, and per ordered constituent j the derivative factor of its disordered
// constituent: a_t/g_1 on substitutional sublattice t (a_t its sites, g_1
// the sites of the disordered first sublattice), F for an interstitial.
struct Gzi2p2Block {
  double factor = 1.0;
  double ratio[200] = {};
};
// One saved set of property-1 results, slot by slot as in the result
// arrays.
struct Gzi2p3Block {
  RealBlock<6> value;  // the gsq0 slots
  // The three gsq1 slots e of constituent i.
  double& first(i64 i, i64 e) { return firsts[3 * (i - 1) + (e - 1)]; }
  double firsts[3 * 200] = {};
  RealBlock<20100> second;  // the gsq2 slot of pair p
};
extern Gzi2p1Block gzi2p1;
extern Gzi2p2Block gzi2p2;
extern Gzi2p3Block gzi2p3;

// Builds gzi2p1 and gzi2p2 for ordered phase record lokph. Error 1235
// "Not implemented yet" for a disordered part of more than two sublattices.
void gz2phk(i64 lokph, Ws w);
// gz2phk, then adds the saved disordered part (gzlyt3) to the results.
void gz2phd(i64 lokph, Ws w);
// The disordered part's fractions of set ics from the ordered phase's.
void gz2phy(i64 lop, i64 ldp, i64 ics, Ws w);
// Around the magnetic term: gz2ph1 saves the property-1 results, gz2ph2
// makes the saved set saved times f plus current, gz2ph3 makes the current
// set saved times f plus current. The workspace is not read.
void gz2ph1(Ws w);
void gz2ph2(Ws w, double factor);
void gz2ph3(Ws w, double value);

}  // namespace vn
