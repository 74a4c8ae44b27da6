// Fluxes through the outer boundaries of a homogenization cell, from the
// boundary condition entered for each side: a function of time per
// element, an equilibrium state of the boundary that drives the
// finite-volume flux, activity-driven fluxes, or a closed boundary. A
// positive flux always points to increasing coordinate.
#pragma once

#include "support/types.hpp"

namespace vn {

// Boundary-condition kinds of a side record (word 1).
namespace hombc {
inline constexpr i64 kFixFlux = 1;
inline constexpr i64 kStateVariables = 2;
inline constexpr i64 kPotentialFlux = 3;
inline constexpr i64 kActivityFlux = 4;
inline constexpr i64 kClosed = 5;
inline constexpr i64 kMixedZeroFluxAndActivity = 6;
inline constexpr i64 kIterativeActivityFlux = 7;
inline constexpr i64 kGasInterface = 9;
// Error codes of a boundary evaluation.
inline constexpr i64 kStateFailed = 901;
inline constexpr i64 kEquilibriumFailed = 902;
inline constexpr i64 kSelectionFailed = 904;
inline constexpr i64 kNotImplemented = 905;
inline constexpr i64 kLabyrinthFailed = 906;
inline constexpr i64 kMobilityFailed = 907;
}  // namespace hombc

// The fluxes j (n reals) of boundary face `face` of a cell into or out of
// the adjacent volume: with its u-fractions u, potentials mu and
// mobilities m, the face factors a and b, at `time`. With no_record true
// the grid record's boundary arrays are left alone. A face of a cell
// without conditions, or of a closed side, is marked closed (-1) for the
// rest of the run. error: 0, 1 or one of the codes of hombc, with a
// message.
void mrxboundflux2(bool no_record, i64 cell, i64 volume, i64& error, i64 time_step, i64 face,
                   i64 settings, Ws rez, Ws iw, Ws rova3, Ws companion, double time, double a,
                   double b, double* face_work, const double* u, double* j, const double* mu,
                   const double* m, double* work);

// factor < 1: every mobility becomes factor times the smallest; otherwise
// factor times the largest.
void mrxboundflux2_modify_kinetics(i64 n, double factor, double* mobilities);

// The activities prescribed on the first cell's lower (lower true) or
// upper boundary for kinds 6 and 9: flags (n) 1 where an activity holds,
// activities (n) its value. error 1 with "BOUNDARY ERROR" for an element
// without an entry.
void mrxboundflux2_get_bc_activities(i64 settings, bool lower, i64* flags, double* activities,
                                     Ws iw, Ws rez, i64& error);

}  // namespace vn
