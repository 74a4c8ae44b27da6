// Chemical diffusivities of a phase at the current state: one element of
// the volume-fixed diffusion matrix D = L'·Φ with a dependent element, of
// the reduced kinetic coefficients L' and of the reduced thermodynamic
// factors Φ, and the stored record of the last full computation that later
// questions at the same state read instead of recomputing.
#pragma once

#include "support/types.hpp"

namespace vn {

// The stored diffusion-matrix record (main-record word 97).
namespace dmrec {
inline constexpr i64 kWords = 12;
inline constexpr i64 kPhase = 1;
inline constexpr i64 kSet = 2;
inline constexpr i64 kFractionCount = 3;
inline constexpr i64 kFractions = 4;  // area of max(2, count) reals
inline constexpr i64 kDependent = 5;
inline constexpr i64 kOrder = 6;
inline constexpr i64 kDiffusivities = 7;  // areas of max(2, m·m) reals,
inline constexpr i64 kCoefficients = 8;   // column by column
inline constexpr i64 kFactors = 9;
inline constexpr i64 kTemperature = 10;
inline constexpr i64 kPressure = 11;
}  // namespace dmrec

// dc, lb and tf := D(k, j), L'(k, j) and Φ(k, j) of the phase, composition
// set, species k, j and dependent species of the index array indy (words
// 1-5) at the current state of iwg; iwd the diffusion workspace holding
// the stored record. Whenever the answer comes from the stored record (just
// computed or still valid), D and L' are also left in the flux and L-matrix
// blocks of dcdd at the REZ indices of the independent elements, the rest
// of their rows and columns cleared. kind 0 always recomputes; kind 1 or 7 of a NONE phase
// writes "NO MOBILITY DATA, RESULTS MAY BE MISLEADING". Errors (routine
// "DCHEMD", silent): 1002 "NO SUCH DIFFUSING ELEMENT K", 1003 "NO SUCH
// GRADIENT ELEMENT J", 1004 "ZERO VOLUME SPECIE NOT ALLOWED AS DEPENDENT
// ELEMENT (4:TH ARGUMENT)", 1006 "GRAD. ELEMENT (ARG-3) MAY NOT BE THE
// SAME AS THE DEP. ELEMENT (ARG-4)". The full computation puts back every
// phase's site fractions; the current ROVA-3 equilibrium may afterwards be
// the thermodynamic factors' scratch equilibrium.
void dchem2(i64 kind, double& dc, double& lb, double& tf, const i64* indy, Ws iwp, Ws iwg,
            Ws iwd);
// As dchem2, entered with site fractions y of the phase, which do not
// enter the result (the constitution held in REZ is used); a failing read
// of the phase structure is reported.
void dchemd(i64 kind, double& dc, double& lb, double& tf, const i64* indy, const double* y,
            Ws iwp, Ws iwg, Ws iwd);
// True when the stored record belongs to the phase, set, dependent
// element, T and P (tp) and the phase's current site fractions (1e-9
// absolute and, above 1e-12, 1e-6 relative).
bool dcdiud(i64 iph, i64 ics, const double* tp, i64 idep, Ws iwd, Ws iwg);
// Replaces the stored record by the m×m matrices d, l and phi of the
// phase at tp with its current site fractions.
void dscdim(i64 iph, i64 ics, const double* tp, i64 idep, i64 m, const double* d,
            const double* l, const double* phi, Ws iwd, Ws iwg);
// Releases the stored record and its areas.
void ddcdim(Ws iwd);

}  // namespace vn
