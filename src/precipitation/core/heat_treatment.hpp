// Questions about the temperature table of a heat treatment (its segments
// and nodes), the steps that follow it, and the per-class integral of the
// atomic attachment rate. Logical results are words: true -1, false 0.
#pragma once

#include "support/types.hpp"

namespace vn {

i64 isotherm(i64 root, Ws w);
i64 noniso(i64 root, Ws w, double t);
i64 ishtnode(i64 root, double t, Ws w);
double startnod(i64 root, double t, Ws w);
i64 laststge(i64 root, double t, Ws w);
i64 isheating(i64 root, Ws w, double t);
i64 isanneal(i64 root, Ws w, double t);
// True when no step has been accepted yet or the current temperature lies
// more than 0.5 K from that of the last equilibrium.
i64 needeq(i64 root, Ws w, double equilibrium_temperature);
// True when one of the first m class-state records from `state` (m the
// number of precipitates) holds particles.
i64 existpar(i64 root, i64 state, Ws w);

// t := the end of the present temperature hold.
void nexttab(i64 root, double& t, Ws w);
// dt := the step over which the temperature changes by 1 K (to the next
// node in a hold). The fourth argument is not read.
void dtcool(i64 root, double t, Ws w, double unused, double& dt);
// dt limited by the next node of the table (at least dt_min).
void upddtht(i64 root, double t, Ws w, double dt_min, double& dt);
// Advances t by one dtcool step of the state without precipitation.
void updatetemp(i64 root, i64 state, double& t, double& equilibrium_temperature,
                double& temperature, Ws w);
// The two-node table of the k-th cooling rate of a CCT run.
void updattab(i64 root, i64 k, Ws w);
// 1e5 for x <= 0, 10 for x >= 1, else 10^m, m = 1 - log10(x) truncated.
double getmultipl(double x);

// The attachment-rate integral of the class of a class-state record:
// reset, advanced by sign times the rate times dt, forwards and backwards.
void clrbdt(i64 state, Ws w);
void updbdt(i64 state, Ws w, double dt, i64 sign);
void forbdt(i64 state, Ws w, double dt);
void bacbdt(i64 state, Ws w, double dt);
// Every class of the state forward by its time record's step, then the
// resets of a temperature-changing segment.
void calcbdt(i64 root, i64 state, double t, Ws w);
void recntbdt(i64 root, i64 state, double t, Ws w);
// Resets the integral when the class's total nucleation rate is at most
// 1e-5.
void rebdtlpl(i64 state, Ws w);

}  // namespace vn
