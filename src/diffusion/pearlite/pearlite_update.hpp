// The update of a pearlite region after an accepted timestep: the growth
// rate of the lamellar front from the state of the neighbouring region at
// the front, one new grid point for the colony formed in the step, and the
// front velocity in the boundary-velocity words of both regions. With it
// the steps that prepare it: the global blocks of the current pearlite
// record, the far field and interface values of the neighbour, and the
// four interface equilibria.
//
// Workspaces: p3 the equilibrium (ROVA-3) workspace, rez the REZ
// workspace, iw the diffusion workspace. Region records are the links of a
// cell's region chain; their word 2 is the region-definition record.
#pragma once

#include "support/types.hpp"

namespace vn {

// Boundary velocities of a region (reals of the region-definition record).
namespace regvel {
inline constexpr i64 kLeft = 8;
inline constexpr i64 kRight = 9;
}  // namespace regvel

// Grows the pearlite region of region record lr_pearlite into its
// neighbour lr_neighbour over dt. side 1: the pearlite region lies right
// of the neighbour and its front moves left (V < 0); side 0: it lies left.
// Side 1 writes V into the neighbour's right and the pearlite region's
// left velocity word, side 0 into the neighbour's left and the pearlite
// region's right one. An error of the refresh of the global blocks returns
// before any velocity word is written; an error of the far field, the
// interface values, the interface equilibria or the growth rate sets all
// four words to "none" (-1E-36); an error of the region growth leaves the
// velocities written. The error stays set in every case, and is written
// on the error unit once, since the caller replaces it by its own.
void panda(double dt, i64 lr_pearlite, i64 lr_neighbour, i64 side, Ws p3, Ws rez, Ws iw);

// The global blocks from the current pearlite record at the time of the
// current time step: element counts, surface tensions (checked), weights,
// phase and element names, molar volumes (also into pearlite words
// 250-252). Errors are reported and returned.
void peaico(Ws iw, Ws p3, Ws rez);

// The far field: the neighbour's matrix site fractions at the grid point
// next to the front become GAMMA's constitution; its mole fractions go to
// peaxg0 and their u-fractions to element-model word 15. lrg is the
// neighbour's region-definition record. No matrix phase: error 1000 "CAX:
// NO MATRIX PHASE" (routine "CAX   ").
void cax(i64 lrg, Ws iw, Ws rez);

// The neighbour's interface values: element-model word 16 of each pearlite
// element from the matrix phase's constituent records (word 9 on side 0,
// the negated word 10 on side 1). No matrix phase: error 1000 "CAJ: NO
// MATRIX PHASE"; a constituent that is no pearlite element: error 1000
// "FATAL ERROR IN CAJ: SPECIE MISSING" (routine "CAJ   ").
void caj(i64 lrg, Ws iw, Ws rez);

// Mole fractions x[0..count-1] of the pearlite elements in pearlite-record
// order (slot 0 the dependent element) to the u-fractions of the count - 1
// others, x_i / (x_0 + sum W_j x_j), into x[0..count-2].
void alx2iu(double* x, i64 count, Ws iw);

// Equilibria 201-204 exist with the current T and P; a missing one is made
// with its phase (ALPHA, GAMMA, BETA, GAMMA) fixed at amount 1. A failure
// returns the equilibrium console's error.
void peain1(Ws p3, Ws rez, Ws iw);

// The growth rate V (> 0) at k times the critical spacing. A failed growth
// solve sets the growth-rate record's status to 0; the error stays set.
void pearlt(double& v, Ws p3, Ws rez, Ws iw);

}  // namespace vn
