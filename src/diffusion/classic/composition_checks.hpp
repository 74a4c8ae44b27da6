// Three small checks of a region's diffusion problem: whether it is
// trivially stationary (flat profile with end conditions that agree with
// it), the first grid point whose diffusion matrix has a complex
// eigenvalue, and whether the temperature function in force at a time
// depends on the position.
#pragma once

#include "diffusion/classic/region_integrator.hpp"
#include "support/types.hpp"

namespace vn {

// ok := true (a logical word) when every component's profile y (nc blocks
// of np values, component-major) is flat to 1e-6 relative (scale
// max(|y(k,1)|, 1e-5)) and the boundary routine's conditions at both ends
// agree with it at time t0: a flux condition must prescribe a zero flux, a
// value condition the profile's end value. x, flux, cell, lrg and lap are
// handed on to the boundary routine; t1 is not read. Never sets the error
// state: a failing boundary routine shows only through what it returns.
void dchkc1(i64& ok, BoundaryRoutine bndy, double t0, double t1, const double* y, i64 nc, i64 np,
            const double* x, double* flux, i64 cell, i64 lrg, i64 lap, Ws rez, Ws iw, Ws p3);

// ierr := the first grid point (1..np) at which the nc x nc diffusion
// matrix of the phase, computed by pdef at the composition of that point of
// u (nc blocks of np values), has an eigenvalue with a non-zero or
// undefined imaginary part; 0 when there is none. mode, cell, region and
// the three workspaces are handed to pdef unchanged; unused is not read. A
// point whose eigenvalues cannot be computed counts as passed.
void chkeig(i64& ierr, i64 nc, i64 mode, const double* u, i64 np, i64 cell, i64 region,
            i64 unused, Ws rez, Ws p3, Ws iw);

// True (a logical word) when the first global function named "T" has a
// range holding time and that range's expression, written out with the
// variables TIME and X, contains the letter X. An expression calling EXP
// therefore counts as depending on the position.
i64 tisdot(double time, Ws iw);

}  // namespace vn
