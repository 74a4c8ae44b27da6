// The Gibbs energy models that the phase engine calls for special phases
// and contributions: ionic two-sublattice liquid, Kapoor-Frohberg cells,
// quasichemical and cluster-variation models, two-part and partitioned
// phases, aqueous phases, glass, ZrO2, volume and Einstein models, the
// short-range-order term and Legendre polynomials.
//
// Minimal forms: the models themselves come later. Each routine sets error
// 1199 "GIBBS ENERGY MODEL NOT AVAILABLE" under its own name, so that no
// phase needing one is ever calculated without it. The blocks hold what the
// engine reads of them.
#pragma once

#include "rez/partitioned_phases.hpp"
#include "support/types.hpp"

namespace vn {

// Ionic two-sublattice liquid: word 1 the vacancy's constituent number,
// word 2 the first neutral's; words 3 and 4 how the vacancy enters the
// interaction being summed.
using Gzlyt1Block = WordBlock<4>;
// Ionic-liquid data: real 201 (A), 203 (Q) and 203 + k per constituent k.
struct Gzlyt2Block {
  double r[203 + 200] = {};
  double& operator[](i64 k) { return r[k - 1]; }
};
// Word 1 the formula-unit factor of a two-part phase (real).
struct Gzi2p2Block {
  double factor = 1.0;
};
// Word 1: 1 while a FACT-type quasichemical phase is summed; words 2c and
// 2c+1 index the model's table for constituent c.
using Gesfq4Block = WordBlock<402>;

extern Gzlyt1Block gzlyt1;
extern Gzlyt2Block gzlyt2;
extern Gzi2p2Block gzi2p2;
extern Gesfq4Block gesfq4;

void gzqaql(i64 lokph, i64 ics, Ws w);
void gslyt2(i64 lokph, i64 ics, Ws w);
void gslyt3(Ws w);
void gslyt4(i64 lokph, Ws w);
void gzkf01(i64 lokph, Ws w);
void gzkf02(i64 lokph, i64 ics, Ws w);
void gzkf03(i64 lokph, i64 ics, Ws w);
void gzfq03(i64 lokph, i64 ics, Ws w);
void gzqil3(i64 lokph, i64 ics, Ws w);
void gzcvm1(i64 lokph, i64 ics, i64& flag, Ws w);
void gz2phd(i64 lokph, Ws w);
void gz2ph1(Ws w);
void gz2ph2(Ws w, double factor);
void gz2ph3(Ws w, double value);
void gzdis3(i64 cross, i64 lokph, Ws w);
void gzsubo(Ws w);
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
// Disordered fractions of composition set ics of a two-part phase.
void gz2phy(i64 lop, i64 ldp, i64 ics, Ws w);
// Volume model of one end member on the end-member property table.
void gzvol1(i64 lph, Ws w);
// Short-range-order term from four fractions and an evaluated function.
void gzsrop(const double* ysro, const double* ff, double& val, double* dgsro, double* d2gsro);
// Legendre polynomial of the order at x with two derivatives into fleg.
void gzlegr(i64 order, double x, double* fleg);

}  // namespace vn
