// Addition records of a phase (chain from phase word 11): 0 the next
// record, 1 the type, from 2 the data of the type. The types, and the
// words of the magnetic record (10 words): 2, 3 the compiled functions
// g(tau) below and above the critical temperature, 4 the series below it
// in the limit p -> 0, 5 the short-range fraction p (real; 0 in records
// made before it was kept), 6 the antiferromagnetic factor AFF (real), 7
// the critical temperature and 8 the magnetic moment of the last
// evaluation (reals), 9 the Neel temperature of the last evaluation when
// AFF is 0 (else 0), or on the addition path the last contribution G/RT.
// Workspace files carry these words: they never change.
#pragma once

#include "support/types.hpp"

namespace vn {

inline constexpr i64 kMagneticAddition = 1;
inline constexpr i64 kDebyeHuckelAddition = 2;
inline constexpr i64 kGlassAddition = 3;
inline constexpr i64 kZrO2Addition = 4;
inline constexpr i64 kHkfAddition = 5;
inline constexpr i64 kFractionLimitAddition = 6;
inline constexpr i64 kMagneticRecordWords = 10;
// Words of the magnetic addition record, after addw::kNext and addw::kType:
// the expression records of g(tau) below and above tau = 1 and of the third
// function compiled with them, the short-range order fraction p it was
// entered with (0 in workspaces saved before it was kept), the
// antiferromagnetic factor, and the critical temperature, moment and Neel
// temperature of the last calculation.
namespace magw {
inline constexpr i64 kSeriesBelow = 2;
inline constexpr i64 kSeriesAbove = 3;
inline constexpr i64 kThirdFunction = 4;
inline constexpr i64 kShortRangeFraction = 5;
inline constexpr i64 kAntiferroFactor = 6;
inline constexpr i64 kLastTc = 7;
inline constexpr i64 kLastBeta = 8;
inline constexpr i64 kLastNeel = 9;
}  // namespace magw

}  // namespace vn
