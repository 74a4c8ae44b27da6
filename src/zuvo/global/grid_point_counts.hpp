// How many grid points a phase gets: binomial counts of the mixtures of end
// members on a tick lattice, the tick count shared by all phases of the
// current equilibrium for a budget of points, and the default grid size
// of a phase and of the whole system.
#pragma once

#include "support/types.hpp"

namespace vn {

// C(a+b-2, b-1) when a >= 1 and b >= 1, else 0: gcount(n+1, b) is the
// number of mixtures of n ticks over b end members. Factorials up to 168,
// Stirling's formula beyond; the real result is truncated.
i64 gcount(i64 a, i64 b);
// x! of the integer part of x (1 below 1); 7.2574E306 from 170 on.
double factor(double x);
// ln(x!) by Stirling's formula.
double stirling(double x);
// One tick count for every phase of the current equilibrium: the largest
// whose total of points stays below the budget `mnrgpt` (1 when the first
// total reaches it), with a progress line per trial on the console output
// unit. `eq` := the current equilibrium; scratch: 200 reals. Error 2087
// "TOO MANY CONSTITUENTS" (QMJBSV3) for a phase of more than 200.
void qmjbsv3(i64 mnrgpt, i64& ticks, i64& eq, double* scratch, Ws w, Ws g);
// C(m+n-1, n): mixtures of n ticks over m end members (1 for n <= 0).
i64 nosimplexgridpoints(i64 n, i64 m);
// nosimplexgridpoints(n, m), plus 4 m (m-1) dilute points when n >= 3.
i64 total_number_of_gridpoints(i64 n, i64 m);
// count := the end members and the midpoint of every pair of them; an
// error of the constituent query leaves count as it was.
void phasenumbergridpoints(i64& count, i64 phase, Ws g);
// count := the largest phasenumbergridpoints over the phases (0: none).
void defaultnumbergridpoints(i64& count, Ws g);

}  // namespace vn
