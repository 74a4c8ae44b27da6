// Para-equilibrium at the interfaces of a classic run: each phase at an
// interface is computed by itself, with the amounts of the non-zero-volume
// components fixed at the far-field fractions and the potentials of the
// zero-volume (interstitial) elements given by the interface unknowns.
#pragma once

#include "support/types.hpp"

namespace vn {

// For every interface of trial time step ts and the unknowns x: the two
// matrix phases beside it computed in the interface equilibrium
// (1000 × cell + ordinal), their constitutions stored as the interface
// values of the two regions, the composition vector u laid out again (y
// its scratch) and main-record word 53 set to its length; res[i] := the
// difference of Σ N(c)·MUR(c) over the non-zero-volume components between
// the left and the right side of the interface of the i-th cell in chain
// order (one interface a cell). c0 holds, cell by cell in the same order,
// the far-field u-fraction of each non-zero-volume diffusion component in
// component order. The interface potentials of the interstitials are the
// potential unknowns of the interface's own cell and boundary (the only
// interface of a run takes them all). With an interface energy for the
// boundary, its Gibbs-energy addition goes to the phase the boundary moves
// into (the left one moving up, the right one moving down) and is taken
// off the other side's phase. Afterwards the interface equilibria keep
// only T and P as conditions and both matrix phases fixed. A failing side:
// error 1990 " ERROR COMPUTING EQUILIBIUM" (routine "DPAREQ") after the
// condition listing, nothing further done and res not written; any other
// failure ends the call with its error pending.
void dpareq(i64 ts, const double* x, const double* c0, double* res, Ws iw, Ws p3, Ws rez,
            Ws scr, double* u, double* y);

// The check SIMULATE_REACTION makes before a para-equilibrium run: one
// cell of exactly two regions. ts (in/out) the time step, 0 for the first.
// True without para-equilibrium; "NO TIMESTEP" (1234, "DPECHK") with true;
// error 1992 ("DPECHK") with false for a cell with one region ("NO
// REGION"), three or more ("TO MANY REGIONS"), or a second cell ("ONLY ONE
// CELL WITH PARAEQUILIBRIUM").
i64 dpechk(i64& ts, Ws iw);

// A para-equilibrium run needs an interstitial: a zero-volume diffusion
// component other than the vacancy. Its interface potential is the unknown
// that the para-equilibrium condition fixes; without one the interface
// condition depends on no unknown and no step can be solved. False, with
// error 1992 ("DPECHK") "NO INTERSTITIALS IN SYSTEM", when the system has
// none.
bool paraequilibrium_interstitials(Ws rez);

}  // namespace vn
