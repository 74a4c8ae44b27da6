// The equilibrium of one Scheil step, which the Scheil module and the
// console's transition search compute: a direct iteration from the present
// constitutions, corrected phase set, optional global test and global
// minimisation, and recovery by lowering the smallest site fraction.
#pragma once

#include "support/types.hpp"

namespace vn {

// Smallest site fraction below which the limit is no longer lowered, with
// and without global minimisation.
inline constexpr double kScheilLowestLimitGlobal = 1e-15;
inline constexpr double kScheilLowestLimitLocal = 1e-20;

// The current equilibrium computed robustly from the present constitutions.
// With global true the result is tested by global minimisation (always
// when check is true, else only after the phase set changed) and
// recomputed with it; every failure then returns without error. With global false a failure lowers the smallest
// site fraction and recalculates; error 7856 once it is at 1E-20.
void scheil_compute_eq(bool global, Ws w, Ws further, Ws g, bool check = true);

}  // namespace vn
