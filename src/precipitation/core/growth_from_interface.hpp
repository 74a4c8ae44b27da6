// Growth rates of the size classes of a class from the interface
// compositions solved at every radius (growth models 3 and 4): the ladder
// of solver methods for the first size class, the sweep over radii when
// even that fails, the ladder with saved and perturbed start values for
// the later classes, and the linear extrapolation of rate and compositions
// from the last solved radii when a later class cannot be solved.
#pragma once

#include "support/types.hpp"

namespace vn {

// The rates of every size class of the class-state record's class (model
// 4: diffusion coefficients and composition differences; 3: mobilities and
// potential differences). xxm is the far-field matrix composition; the
// skip class and its rate and compositions (either may be null) are given
// to a class that is not solved and to every class at or below the cut-off
// radius. status := 0.8 when the first size class cannot be solved (its
// error stays pending with size-class mode 1) and 0 when later classes are
// extrapolated; otherwise it is left alone.
void interface_growth_rates(i64 root, i64 state, i64 nel, i64 model, i64 skip_class, double skip_rate,
                            const double* skip_xm, const double* skip_xp, double qinv, double& status,
                            const double* xxm, Ws rova3, Ws scratch, Ws rez, Ws w);

}  // namespace vn
