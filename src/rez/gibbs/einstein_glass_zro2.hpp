// The Einstein, two-state and ZrO2 additions of the phase engine.
#pragma once

#include "rez/gibbs/outside_services.hpp"
#include "rez/gibbs/parameter_derivatives.hpp"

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

// Exported for hosts; the engine does not call them.
// The TP-functions of the property records of phase 1's end members at the
// current T and P, one group of words per property record in `values`:
// option 1 the value divided by T; option 3 the value, dG/dT and d2G/dT2
// divided by T; any other option those three and then dG/dP, d2G/dTdP and
// d2G/dP2 divided by T. Options 2, 4 and 5 are error "INVALID OPTION"
// (GSCAG). `values` must hold 6 words per property record.
void gscag(i64 option, double* values, Ws w);
// The higher-order interaction term W n (y - y^n)/T of property record
// lokpr (W its degree-0 function, n the integer part of 8.31451 times its
// degree-1 function plus 0.1) for the fraction y of the first interaction
// that the parameter summation left in gsq8, with dG/dT and the first and
// diagonal second derivatives by y, into gsq4; degree 3 adds the same term
// of its degree-2 and degree-3 functions for the second interaction.
// Degree 2 or above 3 is error "ILLEGAL DEGREE" (GZHOCH).
void gzhoch(i64 lokpr, Ws w);

}  // namespace vn
