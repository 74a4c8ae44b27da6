/*
 * Gives hosts a direct way into zuzavo by passing every argument on unchanged, with no state or
 * checks of its own.
 */
#include "diffusion/console/diffusion_equation_driver.hpp"

namespace vn {

// The integrator makes exactly the driver's checks and work layout.
void csmpdf(i64 m, i64 geometry, const double* shape, PhaseDefinitionRoutine pdef,
            BoundaryRoutine boundary, double t0, double t1, double* u, i64 ldu, i64 n,
            const double* x, double theta, double rtol, double atol, i64 option1,
            MonitorRoutine monitor, i64 option2, double* rout, double* w, i64 lw, i64 option3,
            i64& iterations, i64& info, double* flux, i64 cell, i64 region, i64 phase,
            bool fixed_stiffness, bool always_stiffness, Ws rez, Ws iw, Ws p3) {
  // Several neighbouring arguments share a type, so a swapped pair would still compile; keep this
  // order equal to zuzavo's parameter list.
  zuzavo(m, geometry, shape, pdef, boundary, t0, t1, u, ldu, n, x, theta, rtol, atol, option1,
         monitor, option2, rout, w, lw, option3, iterations, info, flux, cell, region, phase,
         fixed_stiffness, always_stiffness, rez, iw, p3);
}

}  // namespace vn
