// Site fractions of a diffusion region's phase from the u-fractions of one
// grid point, by a one-phase equilibrium in ROVA-3; the last answer is kept
// and given again while the u-fractions stay the same.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kDu2ycpFractions = 80;
inline constexpr i64 kDu2ycpAmounts = 6;

// u: the u-fractions, U(f, k) = u[(k - 1) * b + f - 1]; y: 80 site
// fractions out; amounts: 6 dependent-component amounts out. Errors of
// the checks (routine "DU2YCP"): "DU2YCP: LIC=0", "DU2YCP: LAP=0",
// "DU2YCP: NO SUCH PHASE"; 1990 " ERROR SETTING CONDITION" when the
// equilibrium fails.
void du2ycp(i64 phase, const double* u, i64 b, i64 f, double* y, double* amounts, Ws diffusion,
            Ws rez, Ws rova3);

// Forgets the kept lists and the last answer.
void du2ycp_reset();

}  // namespace vn
