// The services the Gibbs energy engine calls outside its own calculation:
// the Gibbs energy models for special phases and contributions (ionic
// two-sublattice liquid, Kapoor-Frohberg cells, quasichemical and
// cluster-variation models, the central-atom model, aqueous phases, glass,
// ZrO2, volume and Einstein models, the short-range-order term and Legendre
// polynomials), which live in this folder beside the engine. The entries
// the engine calls are declared here, so that the engine's files and the
// models' files share one list; the aqueous, Kapoor-Frohberg and
// quasichemical ionic-liquid headers repeat the entries they define beside
// their other routines.
#pragma once

#include <cstddef>
#include <string_view>

#include "rez/data/data.hpp"
#include "support/types.hpp"

namespace vn {

// The FACT quasichemical model's table block (rez/gibbs/fact_quasichemical.cpp
// fills it, the phase engine clears it for every calculation).
struct Gesfq4Block {
  i64 fact_phase = 0;  // 1 while a FACT-type quasichemical phase is summed
  // The components of constituent c (the pair), which index the model's
  // fraction table.
  WordBlock<200> first_component;
  WordBlock<200> second_component;
};

extern Gesfq4Block gesfq4;

// The aqueous phase calculation (rez/gibbs/aqueous_phase.cpp); a set
// below 1 is taken as 1 and written back.
void gzqaql(i64 lokph, i64& ics, Ws w);
void gzkf01(i64 lokph, Ws w);
void gzkf02(i64 lokph, i64 ics, Ws w);
void gzkf03(i64 lokph, i64 ics, Ws w);
void gzfq03(i64 lokph, i64 ics, Ws w);
void gzqil3(i64 lokph, i64 ics, Ws w);
// Fast form of the aqueous phase engine (values only).
void gzqaql1(i64 lokph, i64& ics, Ws w);
// HKF standard-state correction of aqueous species n at p (bar) and t (K)
// into g0electr(n, 1..6); ref2, ref3 and the charge z are stored with the
// species' reference data; out := the value the mode asks for (0 Cp, 1 H,
// 2 S, otherwise G, each divided by RT). An error is set when the water
// properties cannot be had.
void aqsstdhkf(i64 mode, double p, double t, i64 n, std::string_view name, double ref2,
               double ref3, double z, double& out, Ws w);

// Additions and the volume contribution at the end of a phase calculation
// (rez/gibbs/einstein_glass_zro2.cpp, rez/gibbs/volume_models.cpp); the
// first argument is not read. Each adds its term to slot 1 of the result
// arrays with its T, P and fraction derivatives: the two-state term of a
// glass-transition record (TC) and the ZrO2 term of a ZrO2 record (BMAGN);
// the volume contribution of V0, VA, VC, VK (or the quasi-harmonic set),
// which sets an error when no volume solves its equation of state; the
// Einstein term of THETA and the two-state term of GD.
void gsqgls(i64 lad, Ws w);
void gzro2o(i64 lad, Ws w);
void gzvol(i64 mode, Ws w);
void gzqein(i64 mode, Ws w);
void gsqglq(i64 mode, Ws w);
// The volume contribution of one end member on the end-member property
// table (rez505, kind in rez501.derivative_set).
void gzvol1(i64 lph, Ws w);

// The ionic two-sublattice liquid (rez/gibbs/ionic_liquid.cpp): where its
// constituents change class, and how the vacancy enters the parameter
// being summed.
struct Gzlyt1Block {
  // The vacancy's constituent number (n + 1 when there is none).
  i64 vacancy = 0;
  // Where the neutral block starts: the vacancy's number when there is a
  // vacancy, else the first neutral, else n + 1. Sublattice-2 constituents
  // below it are anions.
  i64 first_neutral = 0;
  // How the vacancy enters the first and the second interaction of the
  // parameter being summed (LYTVA1 and LYTVA2 in the messages): the
  // vacancy's number, minus the end member's sublattice-1 constituent, or
  // 0; cleared per end member and interaction level.
  i64 vacancy_entry1 = 0;
  i64 vacancy_entry2 = 0;
};
// The ionic liquid's data from which the derivatives of its site numbers
// are formed. Handed whole as reals to the disordered-state routine.
struct Gzlyt2Block {
  // The site fraction of constituent i, raised to at least 1e-30.
  RealBlock<200> fraction;
  // The vacancy's site fraction (raised as above), 0 without a vacancy.
  double vacancy_fraction = 0.0;
  // P and Q, the site numbers of sublattices 1 and 2.
  double sites_p = 0.0;
  double sites_q = 0.0;
  RealBlock<200> charge;  // of constituent i
};
static_assert(sizeof(Gzlyt2Block) == 403 * sizeof(double));
static_assert(offsetof(Gzlyt2Block, vacancy_fraction) == 200 * sizeof(double));
static_assert(offsetof(Gzlyt2Block, charge) == 203 * sizeof(double));
extern Gzlyt1Block gzlyt1;
extern Gzlyt2Block gzlyt2;
// Classifies the constituents of phase record lokph, works out P and Q,
// writes them as the site numbers and puts the configurational entropy
// with its derivatives into the result arrays (property 1). Error 1234
// above 200 constituents.
void gslyt2(i64 lokph, i64 ics, Ws w);
// Adds the group saved by gslyt3 to the current group, whose extensive
// properties count per Q sites. The arguments are not read.
void gslyt4(i64 lokph, Ws w);


// The central-atom model (rez/gibbs/central_atom_model.cpp).
// Excess model code of the central-atom model.
inline constexpr i64 kCentralAtomModelCode = 30;
// Stores the central-atom contribution of composition set `set` of the
// phase (record pointer) in the engine's result arrays, slot 1 (G/RT):
// for a phase set up by gscmc G/RT = sum of y ln y over the constituents,
// with its temperature derivative and, unless fast word 1 asks for values
// only, its first and second site-fraction derivatives; zero otherwise.
void gsxmc(i64 rec, i64 set, const GzfastBlock& fast, Ws w);

// The cluster variation method (rez/gibbs/cluster_variation.cpp).
// The entropy of phase record lokph, set ics, into the result arrays
// (property 1). flag := 1 when the whole phase was calculated (the
// correlation-variable form) and no parameter is to be summed, else 0.
void gzcvm1(i64 lokph, i64 ics, i64& flag, Ws w);

// Legendre polynomials (rez/gibbs/legendre_polynomials.cpp).
// The polynomial of degree `order` (0-7, or 10 for the constant 1) at x:
// value, first and second derivative into fleg[0..2]. Error 1311 for any
// other degree, fleg unchanged.
void gzlegr(i64 order, double x, double* fleg);

// Short-range order (rez/gibbs/short_range_order.cpp).
// Clears the value val, the 10 first derivatives dgsro and the 10 second
// derivatives d2gsro, and refuses the call: the term is not available.
void gzsrop(const double* ysro, const double* ff, double& val, double* dgsro, double* d2gsro);

}  // namespace vn
