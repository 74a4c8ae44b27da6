// The growth rates of the size classes of a precipitate class: the binary
// rate with the Gibbs-Thomson correction (growth models 0 and below) and
// the simplified rates from a kinetic factor (models 2 and 5). Rates (m/s)
// go into size-class words 7 (at R) and 8 (at U), the interface
// compositions into words 33 on.
#pragma once

#include "support/types.hpp"

namespace vn {

// Growth models of a class (class word 2381).
namespace pgrowth {
inline constexpr i64 kBinary = 0;
inline constexpr i64 kInterfacial = 1;
inline constexpr i64 kStoredFactor = 2;
inline constexpr i64 kMobilities = 3;
inline constexpr i64 kDiffusivities = 4;
inline constexpr i64 kComputedFactor = 5;
}  // namespace pgrowth

// The growth rates of every size class of the class-state record's class.
// qinv is the inverse screening length 1/lambda (1/m): each rate is
// multiplied by 1 + r qinv. status := 0. The skipped class and its values
// (arguments 4 to 7) serve the interface solver only. A failure of the
// data the rates rest on leaves its error pending and stores no rate made
// from them.
void calinpn(i64 root, i64 state, i64 nel, i64 skip_class, double skip_rate, const double* skip_xm,
             const double* skip_xp, double qinv, double& status, Ws rova3, Ws scratch, Ws rez,
             Ws w);
// The critical radius r* of the class-state record.
double getrbar(i64 state, Ws w);
// True (a logical word) when particles of radius r are not stable: |G| <= 2 parm[2]
// parm[1] / r (parm[1] the interfacial energy, parm[2] the molar volume,
// G class word 3709).
i64 ifgov(i64 class_record, const double* parm, double r, Ws w);

}  // namespace vn
