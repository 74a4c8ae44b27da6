// Scaling of the interface equation system of a timestep: the unknowns are
// multipliers of their stored values (X = 1 at the stored value) and the
// equations are divided by scale factors so that they are of comparable
// size. The scaling routines set the factors from one or two perturbed
// residual evaluations; drescl folds a solution back into the stored
// values and resets the unknowns to 1.
#pragma once

#include "diffusion/interface/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Power-of-ten rounding: 10 to the integer part of log10(d), truncated
// toward zero (3.2e-4 gives 1e-3, 250 gives 100); 0 for d <= 0.
double power_of_ten(double d);

// Scales every equation from the residual at X = 1 and at X = 1 + H
// (main-record word 10), all unknowns perturbed at once: scale p(100·|ΔF|/H),
// at least |AMIN| (main-record word 71), at most 1 on a first solve. Leaves
// X = 1. A failed evaluation: error 1234 "ERROR EVALUTING FUNCTION"
// (routine "DCSFBQ"); flux failures (9876) are cleared and the scaling
// goes on; a cancellation ends it at once.
void dcsfbqx(i64 neq, double* x, double* fres, bool first, Ws iw, Ws p3, Ws scr, Ws rez, double* u,
             double* flux, double* gridw, i64 lw, double* w);
// Scales the boundary-activity equations, one unknown perturbed at a time:
// divisor p(10·|ΔF|/H), at least 1e-36. Errors as dcsfbqx ("DCSFAB").
void dcsfab(i64 neq, double* x, double* fres, Ws iw, Ws p3, Ws scr, Ws rez, double* u, double* flux,
            double* gridw, i64 lw, double* w);
// Scales the cell-boundary equations of a multi-cell run from the largest
// outer-end fluxes of the cells at the stored and at the perturbed values.
// Errors as dcsfbqx ("DCSFCF").
void dcsfcf(i64 neq, double* x, double* fres, Ws iw, Ws p3, Ws scr, Ws rez, double* u, double* flux,
            double* gridw, i64 lw, double* w);
// The solution x folded into the stored values of the unknown records and
// the matching saved start values; x is 1 again for every index touched.
void drescl(double* x, Ws iw);

}  // namespace vn
