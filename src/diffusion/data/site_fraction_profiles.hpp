// The site fractions of the phases of a region: stored per phase record
// as an array whose word 1 is the number m of site fractions per grid
// point, followed by m blocks of n values (constituent-major: constituent
// i at grid point j is word 1 + (i - 1)·n + j). A whole profile handed to
// these routines has the same layout, Y((i - 1)·n + j).
//
// lrg is a region definition record, lap a phase record of it. lrg or lap
// not above 0: error 1234 "LRG = 0 " or "LAP = 0 " with the routine's
// name, reported, nothing touched. Grid-point and constituent numbers are
// the caller's to keep in range.
#pragma once

#include "support/types.hpp"

namespace vn {

// Words of a site-fraction array (phase-record word phrec::kSiteFractions):
// word 1 the number m of site fractions per grid point, then the m blocks
// of one value per grid point.
namespace yfarr {
inline constexpr i64 kPerPoint = 1;
inline constexpr i64 kFirstValue = 2;
}  // namespace yfarr

// Stores y[0..m-1] at grid point ipt (routine "DSYFW "; ipt not above 0:
// "IPT = 0 "). A phase record without a site-fraction array, or ipt
// beyond the region's points, is error 1234 "NO SITE FRACTIONS AT THIS
// POINT".
void dsyfw(i64 lrg, i64 lap, i64 ipt, const double* y, Ws iw);
// Stores the whole profile y[0..m·n-1] (routine "DSYFWN"); a phase record
// without a site-fraction array stores nothing.
void dsyfwn(i64 lrg, i64 lap, const double* y, Ws iw);
// Loads the whole profile into y (routine "DLYFWN"); nothing is loaded
// when the phase record has no array or m is not above 0.
void dlyfwn(i64 lrg, i64 lap, double* y, Ws iw);
// Loads the profile of constituent ic into y[0..n-1] (routine "DLYFWP").
void dlyfwp(i64 lrg, i64 lap, i64 ic, double* y, Ws iw);

// Rebuilds the composition vector u (fractions of the independent
// elements of every region's matrix phases, at the positions of the
// element records' word 6) from the stored site fractions of time step
// lts; y is scratch for the largest region's m·n values. With a second
// matrix phase (main-record word 84 = 1) the values are then replaced by
// the averages over each region's phases (dcrwsf). Conversion errors are
// left in the error state.
void dmovpr(i64 lts, Ws iw, Ws p3, Ws rez, double* u, double* y);

// After a solved step, brings the stored site fractions in line with the
// step's solution uw: the solved element profiles of every matrix phase
// are converted to site fractions and stored point by point; a
// diffusion-none phase takes its end values from its constituent records
// at the inner ends. The first point whose conversion fails ends the call
// with the error pending, the point's stored site fractions untouched. A
// region that holds a second matrix phase
// is split over its phases by its grid-point equilibria instead (dcrwsb,
// which raises negative entries of uw); its failure ends the call with
// the error pending.
void dmdfvw(i64 lts, Ws iw, Ws p3, Ws rez, double* uw);

}  // namespace vn
