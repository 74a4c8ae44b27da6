// What one side of a moving interface gives to the interface's flux
// balance, and the end-point averages over the phases of a region.
//
// dgtbcr (the region right of the interface, its grid point 1) and dgtbcl
// (the region left of it, its last grid point) fill two vectors with one
// entry per element of the REZ element list other than the vacancy
// element, in element order (the first such element at index 0): CEX the
// u-fractions of the material the side contributes while the interface
// moves over the timestep, FEX the element fluxes at the side's end as the
// flux correction left them (element-record words 9 / 10). A side whose
// region the interface consumes contributes the mean of the swept zone; a
// growing or resting side, or one whose matrix phase is a "diffusion none"
// phase, contributes its interface values (a "diffusion none" phase: its
// stored end composition, without flux).
//
// dctauf, dctaug and dctauc weight the u-fractions of every phase of a
// region at one grid point by the phase's volume fraction; the dependent
// element of the matrix phase gets 1 less the sum of the volume-carrying
// ones. They differ in the layout of the result: dctauc u[e - 1] for every
// element e, dctauf u[e] for each independent element e of the matrix
// phase, dctaug u[k - 1] with k the running number (element-record word
// 11) of each independent element of the matrix phase. dctauf and dctaug
// use the rest of u as a conversion buffer. Without a current time step
// they set error 1234 " NO TIMESTEP" silently; a region not found in it
// leaves u as it was.
#pragma once

#include "support/types.hpp"

namespace vn {

// rr the region record of the side's region (for dgtbcr the one whose
// boundary is the interface), v the interface velocity, dt the timestep,
// u the composition vector of the trial state, w a real work array of at
// least 2N entries. rr 0: error 1234 "no pointer to phase L " (routine
// "DGTBCR"); no region or no matrix phase: error 1234 "no pointer to
// phase"; in both cases cex and fex are left as they were.
void dgtbcr(i64 rr, double v, double dt, const double* u, double* w, double* cex, double* fex,
            Ws iw, Ws p3, Ws rez, Ws scr);
void dgtbcl(i64 rr, double v, double dt, const double* u, double* w, double* cex, double* fex,
            Ws iw, Ws p3, Ws rez, Ws scr);
// The side evaluations behind dgtbcr / dgtbcl (the outputs already
// cleared by them).
void dgfevr(i64 rr, double* fex, double* cex, double v, double dt, const double* u, double* w,
            Ws iw, Ws p3, Ws rez, Ws scr);
void dgfevl(i64 rr, double* fex, double* cex, double v, double dt, const double* u, double* w,
            Ws iw, Ws p3, Ws rez, Ws scr);

// lrg a region-definition record, ipt a grid point; u holds at least 80
// reals (81 for dctauf).
void dctauf(i64 lrg, i64 ipt, double* u, Ws iw, Ws p3, Ws rez);
void dctaug(i64 lrg, i64 ipt, double* u, Ws iw, Ws p3, Ws rez);
void dctauc(i64 lrg, i64 ipt, double* u, Ws iw, Ws p3, Ws rez);

// Completes the independent-element u-fractions uin[e] of the matrix
// phases of lrg with their dependent element: uout[e] = 1 less the sum of
// the independent volume-carrying ones for a dependent element record,
// uin[e] for every other record. The sum runs on over all matrix phase
// records of the region.
void dcaauf(i64 lrg, const double* uin, double* uout, Ws iw, Ws rez);

}  // namespace vn
