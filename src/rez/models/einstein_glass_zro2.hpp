// The Einstein, two-state and ZrO2 additions of the phase engine.
#pragma once

#include "rez/gibbs/outside_services.hpp"
#include "rez/models/parameter_derivatives.hpp"

namespace vn {

// Einstein term of the parameter in `slot` taken as ln(theta) (geinst) or
// as theta itself (geinsto), added to slot 1 of the view.
void geinst(i64 slot, const ResultView& r, Ws w);
void geinsto(i64 slot, const ResultView& r, Ws w);
// Two-state term -RT ln(1 + exp(-G_D/RT)) of the parameter in `slot`.
void gglass(i64 slot, const ResultView& r, Ws w);
// ZrO2 transition term -40000 (T/2650 - sqrt(1 - BMAGN))^2 J/mol, nothing
// when 1 - BMAGN is not positive or T > 2650 sqrt(1 - BMAGN).
void zro2_term(const ResultView& r, Ws w);

}  // namespace vn
