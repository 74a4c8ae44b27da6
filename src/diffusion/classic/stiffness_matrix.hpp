// The discrete diffusion operator K and the thermal operator KT of the
// phase of one region (block-band storage, block_band_algebra.hpp), and the
// right side of the region integrator's θ-scheme. K is the negative of the
// finite-element stiffness matrix of linear elements, so that the
// semi-discrete equations read M·dU/dt = K·U + KT·T: each element
// (j, j + 1) carries −(W(j)·D̄(j) + W(j+1)·D̄(j+1)) / (2·h(j)·A(i)) spread
// as [[1, −1], [−1, 1]] over its two points, D̄ the diffusion matrix that
// the phase definition `pdef` gives at the points (averaged over
// neighbouring points for a phase whose composition can vary), times the
// region factor `derdm`, A its component factor.
#pragma once

#include "support/types.hpp"

namespace vn {

// Entry by entry mean of n (2 or 3) NC×NC matrices into `mean`: the
// geometric mean where all n entries are positive, the arithmetic mean
// otherwise.
void mean_of_matrices(const double* const* matrices, i64 n, i64 nc, double* mean);

// K and KT for the profile u (component-major, nc × nx) on the grid x at
// time t. w the metric, h the spacings, scale the component scales (all 1).
// work (NEQ reals) is handed to pdef as its unread vector; fvec (NC) takes
// pdef's F; dbar, dprev and dnext are NC×NC scratch (the matrix in use, of
// the previous point, of the next point), uprev, unext and a NC vectors
// (compositions of the points before and after, the component factor A);
// lkt an NC vector. phase (out) is the phase-in-region record that
// main-record word 1 names; its phase is evaluated. cell and region are the
// cell record and the region's link record (word 4 its position, added to
// x(j) wherever a temperature is evaluated). Every entry of K is
// overwritten; KT only when the temperature depends on the position. A
// phase without diffusion data leaves both as they were. While veltst word
// 11 holds 4711 one matrix at the region's mean composition serves the
// whole region, and that composition goes to veltst words 1 onwards.
void stfmat(double* k, double* kt, const double* x, double t, const double* u, double* work,
            double* fvec, double* dbar, double* dprev, double* dnext, double* uprev,
            double* unext, double* a, const double* w, const double* h, i64 nc, i64 nx,
            const double* scale, double* lkt, i64 cell, i64 region, i64& phase, Ws rez, Ws iw,
            Ws p3);

// RHS = E·u + 2·KT·T, T the temperature at time t_half at each coupled
// point (position x(q) plus word 4 of the link record `region`). The
// transposition flag is accepted and must be false.
void bndmlk(const double* e, const double* u, double* rhs, i64 neq, i64 nc, i64 nx,
            const double* kt, const double* x, double t_half, i64 region, Ws iw, bool transpose);

}  // namespace vn
