// The end fluxes of every region as the interface flux balance reads them
// (element-record words 9 and 10), from those of the diffusion step (words
// 7 and 8) and the trial velocities of the region's boundaries.
//
// While a boundary moves the region's grid follows it and the profile is
// carried onto the moved grid; the correction of an end is the flux that
// equals the change this makes to the element's amount near that end, per
// unit area of the end and unit time, times the flux-correction factor
// (main-record word 55; 0 turns every correction off). The dependent
// element of a matrix phase then gets the negative sum of the independent
// volume-carrying fluxes, 0 when it is a zero-volume element; an element
// of fixed stoichiometry with its own diffusion parameter keeps what the
// diffusion step wrote.
#pragma once

#include "support/types.hpp"

namespace vn {

// lts the trial time step, w a real work array of at least 2N reals for
// the largest region, x the unknowns of the interface system, dt the
// timestep, u the composition vector of the trial state. Its copy area is
// work space: for the block of an element starting at K (1-based),
// u(K+M … K+M+3N−1) is overwritten, M the copy-area offset (main-record
// word 53), so u must reach that far for every block.
void dcdepf(i64 lts, double* w, const double* x, double dt, double* u, Ws iw, Ws p3, Ws rez);

// fout := the correction of the lower (dcorfr) or upper (dcorfl) end flux
// of the element whose block starts at k, the c-th independent element of
// the matrix phase record lap of region record rr; vl, vr the velocities
// of the region's lower and upper boundary.
void dcorfr(double vl, double vr, double dt, i64 rr, i64 lap, i64 k, i64 m, double& fout, i64 c,
            double* w, double* u, Ws iw, Ws p3, Ws rez);
void dcorfl(double vl, double vr, double dt, i64 rr, i64 lap, i64 k, i64 m, double& fout, i64 c,
            double* w, double* u, Ws iw, Ws p3, Ws rez);

}  // namespace vn
