// The paraequilibrium of two phases for the current equilibrium: only up to
// three fast-diffusing components (interstitials) redistribute, every other
// composition stays the same in both phases. Computed once, or along one
// stepping axis into the result store.
#pragma once

#include <array>
#include <string>

#include "numerics/powell_hybrid.hpp"
#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMaxFastDiffusers = 3;

// The overall mole fractions of the fast diffusers when the command started
// and the names of their mole fractions ("X(C) "), read by qbpeq3.
struct GqpeqBlock {
  RealBlock<kMaxFastDiffusers> fractions;
  std::array<std::string, kMaxFastDiffusers> names;
};
extern GqpeqBlock gqpeq;

// The command: stepping 0 computes one paraequilibrium and writes the phase
// fractions and the fast diffusers' fractions in each phase; stepping 1
// steps along the single axis into `store` and appends the store to the
// store file. Asks "Name of first phase:", "Name of second phase:" and up to
// three times "Fast diffusing component:" (";", a blank, "NO..." or the end
// of the line ends the list). The current equilibrium is loaded back from
// the copy taken at the start after success. Errors: 1692 "No equilibrium
// calculated" (routine QBPEQ1), those of the phase names and of qbpeq2.
void qbpeq1(std::string& line, i64& pos, i64 stepping, Ws store, Ws w, Ws g);
// The calculation for the phase records `first` and `second` and the n fast
// diffusers (component numbers); result: x in phase 1, x in phase 2 for each
// fast diffuser in turn. Their amount conditions (W or X) are replaced by
// activity conditions while it runs and restored at the end. Errors
// (routine QBPEQ2): 1690 "No condition of amount of component", 1688 "No
// fix phases allowed", and for stepping 1599 "One axis must be defined",
// 1693 "Initial equilibrium outside limits" and 1693 "Axis variable must
// not be fraction of fast diffusing component", all before anything is
// changed; the solver's status or 3 with "Numerical error" (routine NS01AD).
void qbpeq2(i64 first, i64 second, i64 stepping, i64 n, const i64* components, double* result,
            Ws store, Ws w, Ws g);
// Residuals for trial LNAC values: the difference of the two phases'
// Gibbs energies less the fast diffusers' terms, then the differences of
// their lever fractions. a1 the integer data (n, 7, the two phase records,
// four index words per fast diffuser), a2 and a4 the ROVA-3 and REZ
// workspaces (Ws), a5 the factors, a6 the compositions out.
void qbpeq3(i64 n, double* x, double* f, i64& flag, void* a1, void* a2, void* a3, void* a4,
            void* a5, void* a6, void* a7, void* a8, void* a9);
// The spinodal dialogue: asks "Name of phase with miscibility gap:" and
// finds its composition sets #1 and #2; qbspin2 computes nothing.
void qbspin1(std::string& line, i64& pos, i64 stepping, Ws store, Ws w, Ws g);
void qbspin2(i64 first, i64 second, i64 stepping, Ws store, Ws w, Ws g);

}  // namespace vn
