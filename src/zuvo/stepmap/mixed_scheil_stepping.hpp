// Scheil solidification with fast-diffusing components: the temperature
// falls step by step; at each step the remaining liquid is equilibrated,
// every solid that forms is kept as an equilibrium of its own (numbered
// from 2001) holding the amounts it has taken up, and the fast components
// stay in partial equilibrium: the same activity in the liquid and every
// solid, their total amount conserved (solved with ns01ad, residual
// qbscq2). Each temperature is stored in the result store; the diagram
// kind is -100.
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"

namespace vn {

// The names of the fast-diffusing components in the order given, read by
// the residual qbscq2.
struct BscheicBlock {
  std::array<std::string, 20> names;
};
extern BscheicBlock bscheic;

// Most fast-diffusing components, phase equilibria, equilibria and
// components of a mixed Scheil run.
inline constexpr i64 kMixedScheilMaxFast = 5;
inline constexpr i64 kMixedScheilMaxPhaseEquilibria = 18;
inline constexpr i64 kMixedScheilMaxEquilibria = 20;
inline constexpr i64 kMixedScheilMaxComponents = 30;

// istep at most 0 starts a run (-1 from the console: the run ends inside
// the call); above 0 continues a run that returned when its set of stable
// phases changed (istep then the number of stable phases; a run started
// with istep 0 returns there). istep 0 on return: the liquid is used up.
// fnames: the nfast fast components; flag 0 lets the FCC_A1 record keep its
// status in the equilibrium of BCC_A2. nph and phnames (room for
// kMixedScheilMaxEquilibria names) return the stable phases of the last
// temperature. Errors (routine "QBSCQ1"): 1598 "Max 5 fast-diffusing
// components", "No present equilibrium?", "More than one phase stable at
// start", "No phase "LIQ" stable at start", "Internal error in new phase
// list", "Too many phase equilibria", "Too many components", "Illegal
// component name"; 1599 "One axis must be defined"; 1690 "No condition on
// amount of fast-diffusing component"; 1693 "Axis variable must be T",
// "Initial equilibrium outside axis limits"; the solver's status as code
// with "Numerical error" (routine "NS01AD"). An error after the start ends
// the run: the store is still written, then the error is reported on the
// output unit and stays set.
void qbscq1(i64& istep, i64 nfast, const std::string* fnames, i64 flag, i64& nph,
            std::string* phnames, Ws store, Ws w, Ws g);

// Residual of the fast components' mass balance: with LNACR of fast
// component k set to x[k] in every phase equilibrium (graphite excepted)
// and each computed, f[k] = the sum of their amounts of k less rws[k]. A
// calculation that fails twice leaves its error set. iwsd: the run's list
// of equilibria (count, main equilibrium, phase equilibria).
void qbscq2(i64 n, const double* x, double* f, const i64* iwsd, const double* rws, Ws w, Ws g);

}  // namespace vn
