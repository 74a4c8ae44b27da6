// Paraequilibrium of a matrix and a precipitate phase in which only the
// interstitial components partition, at a given temperature and overall
// composition: the driving force of the precipitate, its composition, and
// (when the driving force is positive) both phases' compositions at common
// interstitial chemical potentials. The routines set up the current
// equilibrium from scratch and leave it without an active condition and
// with every phase entered.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "numerics/powell_hybrid.hpp"
#include "support/types.hpp"

namespace vn {

// Largest number of components and of interstitials.
inline constexpr i64 kParaMaxComponents = 30;
inline constexpr i64 kParaMaxInterstitials = 5;

// Problem data of the last call.
struct CqparaBlock {
  i64 matrix_phase = 0;
  i64 precipitate_phase = 0;
  i64 matrix_set = 0;
  i64 precipitate_set = 0;
  i64 components = 0;       // NC
  i64 substitutionals = 0;  // NS = NC - NI
  // Component numbers, 1-based: the interstitials, then the substitutional
  // components ascending.
  WordBlock<kParaMaxInterstitials> interstitial_components;
  WordBlock<kParaMaxComponents> substitutional_components;
  i64 mode = 0;  // signed
};
extern CqparaBlock cqpara;
// Thirty reals numbered by component number (1-based).
struct ParaFractions {
  std::array<double, kParaMaxComponents> values{};
  double& operator[](i64 c) { return values[static_cast<std::size_t>(c - 1)]; }
  const double& operator[](i64 c) const { return values[static_cast<std::size_t>(c - 1)]; }
};
// Real data, 152 words in this order: the normalised overall composition,
// the interstitials' chemical potentials, the driving force of the first
// solve, the precipitate composition of the first solve, the matrix and
// precipitate compositions of the second solve, and RT. The console's and
// the host interface's paraequilibria share it.
struct Cqpara1Block {
  ParaFractions composition;
  ParaFractions potentials;
  double driving_force = 0.0;
  ParaFractions precipitate_first;
  ParaFractions matrix_second;
  ParaFractions precipitate_second;
  double rt = 0.0;
};
static_assert(std::is_standard_layout_v<Cqpara1Block> &&
              sizeof(Cqpara1Block) == 152 * sizeof(double) &&
              offsetof(Cqpara1Block, driving_force) == 60 * sizeof(double) &&
              offsetof(Cqpara1Block, rt) == 151 * sizeof(double));
extern Cqpara1Block cqpara1;

// Every condition of the current equilibrium inactive; every phase record
// suspended (-3); every phase record entered (1). Nothing while an error is
// pending; without a current equilibrium the error of iqpreq.
void qclearc(Ws w);
void qsuspha(Ws w);
void qentpha(Ws w);

// The paraequilibrium. mode: |1| mole fractions, |2| mass fractions, |3|
// u-fractions (sum not checked); negative: the first solve only. ni
// interstitials by component number; composition and the outputs xp, xim,
// xip, amu hold NC values. np is the driving force of the first solve (for
// mode +3 times 1 + the precipitate's interstitial fractions). amu holds the
// interstitials' chemical potentials and 0 for the other components.
// Errors (routine QPARADE, QPARADE1 or QPARADE2): 601 "No such mode !",
// 602 "Number of interstitials not given !", 606 "Too many interstitials
// !", 603 "Illegal interstitial index !", 607 "Interstitial given twice !",
// 608 "Too many components !", 604 "Total concentration greater than 1 !",
// 605 "Temperature not given !", all before anything is changed; later the
// errors of the calculations and the solver's status with "Numerical
// error", after which the conditions and statuses are still cleaned up.
// qparade gives the interstitials component status 1 again at the end;
// qparade1 does not; qparade2 makes the first solve only.
void qparade(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set, i64 ni,
             const i64* interstitials, const double* composition, double t, double& np,
             double* xp, double* xim, double* xip, double* amu, double* work, Ws w, Ws g);
void qparade1(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
              i64 ni, const i64* interstitials, const double* composition, double t, double& np,
              double* xp, double* xim, double* xip, double* amu, double* work, Ws w, Ws g);
void qparade2(i64 mode, i64 matrix, i64 matrix_set, i64 precipitate, i64 precipitate_set,
              i64 ni, const i64* interstitials, const double* composition, double t, double& np,
              double* xp, double* work, Ws w, Ws g);

// Residuals of the first solve (precipitate alone at trial LNAC values) and
// of the second (matrix and precipitate alone each). a2 and a4 point to the
// ROVA-3 and REZ workspaces (Ws), a5 to the reference values of qcqp21. A
// failed calculation leaves its error set and every residual at 1E10.
void qcqp21(i64 n, double* x, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4,
            void* a5, void* a6, void* a7, void* a8, void* a9);
void qcqp31(i64 n, double* x, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4,
            void* a5, void* a6, void* a7, void* a8, void* a9);

}  // namespace vn
