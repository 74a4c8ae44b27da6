// The lamella phase records of a pearlite region when compositions are
// entered for it, and the compositions at a pearlite front that the
// diffusion post-processor shows.
#pragma once

#include "support/types.hpp"

namespace vn {

// Quantity codes of the pearlite composition variables.
namespace peaqty {
inline constexpr i64 kMoleFraction = 1010;
inline constexpr i64 kMassFraction = 1011;
inline constexpr i64 kUFraction = 1012;
}  // namespace peaqty

// Sets up the ALPHA and BETA phase records of the pearlite region of
// region-definition record lrg: new amount and thickness arrays, a
// site-fraction array of n m + 2 words (m constituents; an earlier one is
// kept only when it has exactly that room), the constituent records with
// their values "none", the element records, and the site ratios in
// pearlite words 263 and 264. Errors (routine "PCLSRR"): 1000 "ZERO VALUED
// RECORD POINTER" (silent); 1000 "FATAL ERROR IN PEARLITE RECORD SETUP"
// when a lamella phase record holds another phase than the pearlite
// record, nothing changed; the REZ look-ups' errors.
void pclsrr(i64 lrg, Ws iw, Ws rez);

// The composition at a pearlite front: quantity code 1010 (mole fraction),
// 1011 (mass fraction) or 1012 (u-fraction) of the component vars[3] in
// the phase vars[8] at its interface with vars[10] (ALPHA or BETA with
// GAMMA, or GAMMA with either); vars is the post-processor's state-variable
// descriptor (word k at index k). lr, lrg, lap and point are the region
// record, region-definition record, phase record and grid point being
// evaluated in time step lts; either a point of a pearlite region or one
// of the region right of it. yf is a site-fraction buffer. value is "none"
// (-1E-36) when no composition applies. Errors (routine "PEACMP", silent):
// 800 "NO SUCH PHASE", 801 "NO SUCH REGION", 802 "REFERENCE TO ZERO
// POINTER", 803 and 1000 "NO SUCH COMPONENT"; errors of the routines it
// calls stay as they are.
void peacmp(double& value, i64 code, const i64* vars, double* yf, i64 lts, i64 lr, i64 lrg,
            i64 lap, i64 point, Ws iw, Ws rez, Ws p3, Ws scr);

}  // namespace vn
