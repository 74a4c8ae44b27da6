// The Gibbs energy models that the phase engine calls for special phases
// and contributions: ionic two-sublattice liquid, Kapoor-Frohberg cells,
// quasichemical and cluster-variation models, two-part and partitioned
// phases, aqueous phases, glass, ZrO2, volume and Einstein models, the
// short-range-order term and Legendre polynomials.
//
// The models built so far have their own headers, gathered here. The others
// have minimal forms: each sets error 1199 "GIBBS ENERGY MODEL NOT
// AVAILABLE" under its own name, so that no phase needing one is ever
// calculated without it.
#pragma once

#include "rez/cluster_variation.hpp"
#include "rez/disordered_part_sums.hpp"
#include "rez/ionic_liquid.hpp"
#include "rez/legendre_polynomials.hpp"
#include "rez/partitioned_phases.hpp"
#include "rez/short_range_order.hpp"
#include "rez/tetrahedron_correlation.hpp"
#include "rez/two_part_phases.hpp"
#include "support/types.hpp"

namespace vn {

// Word 1: 1 while a FACT-type quasichemical phase is summed; words 2c and
// 2c+1 index the model's table for constituent c.
using Gesfq4Block = WordBlock<402>;

extern Gesfq4Block gesfq4;

void gzqaql(i64 lokph, i64 ics, Ws w);
void gzkf01(i64 lokph, Ws w);
void gzkf02(i64 lokph, i64 ics, Ws w);
void gzkf03(i64 lokph, i64 ics, Ws w);
void gzfq03(i64 lokph, i64 ics, Ws w);
void gzqil3(i64 lokph, i64 ics, Ws w);
void gsqgls(i64 lad, Ws w);
void gzro2o(i64 lad, Ws w);
void gzvol(i64 mode, Ws w);
void gzqein(i64 mode, Ws w);
void gsqglq(i64 mode, Ws w);
// Fast form of the aqueous phase engine (values only).
void gzqaql1(i64 lokph, i64 ics, Ws w);
// HKF electrostatic terms of aqueous species j (mode 3) into g0electr; p in
// bar.
void aqsstdhkf(i64 mode, double p, double t, i64 j, Ws w);
// Volume model of one end member on the end-member property table.
void gzvol1(i64 lph, Ws w);

}  // namespace vn
