// The stand-alone driver of the diffusion-equation integrator, an entry for
// hosts: the integrator of one region (zuzavo) on a grid the caller gives.
#pragma once

#include "diffusion/classic/region_integrator.hpp"
#include "support/types.hpp"

namespace vn {

// The integrator's arguments, in its order. info (in/out): anything but 0
// on entry returns at once; 6 when the geometry code is not 0 and x(1) <
// 0; 7 when n < 3; 8 when x is not strictly increasing; the work length
// 9·n·m² + 7·n·m + 5·n + 3·m² + 10·m when lw is shorter (w untouched);
// otherwise w is cleared and divided among the integrator's arrays and
// info carries the integrator's own failure code.
void csmpdf(i64 m, i64 geometry, const double* shape, PhaseDefinitionRoutine pdef,
            BoundaryRoutine boundary, double t0, double t1, double* u, i64 ldu, i64 n,
            const double* x, double theta, double rtol, double atol, i64 option1,
            MonitorRoutine monitor, i64 option2, double* rout, double* w, i64 lw, i64 option3,
            i64& iterations, i64& info, double* flux, i64 cell, i64 region, i64 phase,
            bool fixed_stiffness, bool always_stiffness, Ws rez, Ws iw, Ws p3);

}  // namespace vn
