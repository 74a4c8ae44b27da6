// Time-step control of a precipitation run: the step proposed before the
// first time record is stored, the nine limits per class and their
// selection for every later step, the composition limit from the rates at
// which the classes take each element out of the matrix, and the repair of
// imminent negative matrix compositions. Step limits are reals in seconds;
// a limit at or below 1e-20 counts as none and 1e99 is an unlimited step.
//
// `root` is the word that holds the root record's address, `first_state`
// the first class-state record of a time record (the classes follow along
// its next link), `state` one class-state record. Per-element rate arrays
// `dn` hold NEL reals (NEL at most 20); the step-parameter vector holds 9
// reals, places counted from 1.
#pragma once

#include "support/types.hpp"

namespace vn {

// The places of the step-parameter vector and their condition words.
inline constexpr i64 kStepParameters = 9;

// --- Step selection ---

// The step (s) for every step after the first stored time record: the
// smallest limit of the classes from `first_state`, lowered for grain
// growth and by the composition limit. phase and set name the precipitate
// of the deciding class (0 and 1 when no class decided) and limit its
// limit number (0 when none). The seventh argument is not read.
void jqgetdt(i64 root, i64 first_state, double& dt, i64& phase, i64& set, i64& limit, double unused,
             Ws w);
// The step (s) proposed before the first time record is stored: the
// earliest time at which a class's nucleation would have made 1e5
// particles, lowered for grain growth; 0 when nothing proposes one.
void jqgdtn0(i64 root, i64 first_state, double& dt, i64& phase, i64& set, Ws w);

// The per-class limiter: dt := the smallest of the class's nine limits
// above 1e-20 (1e99 when none), limit := its number (a tie keeps the lower
// number; left as it was when none). May set place 7 of the vector to 0.1.
void getdtp1(i64 root, i64 state, double& dt, i64& limit, double* parameters, Ws w);
// The composition limit applied to dt: no element (but the dependent one)
// may lose more than a fraction of its matrix content in one step; dt is
// then at least the smallest step. Nothing when the matrix amount is 0.
void dt4compc(i64 root, i64 first_state, double& dt, Ws w);
// True (a logical word) when nucleation counts as active: the condition
// record's flag after a new equilibrium, or a positive nucleation rate of
// a class of the time record.
i64 hasnucln(i64 root, i64 first_state, Ws w);
// The time after which JS times the transient integral has produced 1e5
// particles; 0 for JS <= 1e5, 1e-15 when Newton's method fails.
double jqgdtn1(double js, double tau);

// --- Element uptake rates (amount per second) ---

// All classes together; the precipitate compositions of the classes that
// take a depleted element (matrix u-fraction below 1e-10) are cleared to
// 1e-8 for it and the rates summed afresh.
void getdnall(i64 root, i64 first_state, double* dn, Ws w);
// One class: growth plus nucleation (dn overwritten).
void getdnf1(i64 root, i64 state, double* dn, Ws w);
// Adds the growth part of one class.
void getdngw(i64 root, i64 state, double* dn, Ws w);
// The nucleation part of one class (dn overwritten).
void getdnuc1(i64 root, i64 state, double* dn, Ws w);
// The sums over all classes of the nucleation parts and of the growth
// parts (dn overwritten).
void getdnuca(i64 root, i64 first_state, double* dn, Ws w);
void getdngwa(i64 root, i64 first_state, double* dn, Ws w);
// The elements (1-based numbers, in element order) whose matrix u-fraction
// in the time record is below 1e-10; list holds NEL places.
void chksoldp(i64 root, i64 time_record, i64& count, i64* list, Ws w);
// True (a logical word) when the matrix u-fraction is below 1e-10.
i64 isdeplet(double u_fraction);
// Sets element `element`'s entry of the class's precipitate composition and
// of every size class's precipitate-side interface composition to 1e-8.
void clearsol(i64 root, i64 state, i64 element, Ws w);
// The growth volume rate of one class (sum of 3 f N R^2 vR), as result and
// through an argument.
double getintdv(i64 root, i64 state, Ws w);
void getdvgw(i64 root, i64 state, double& dv, Ws w);

// --- Imminent negative matrix compositions (not called by the loop) ---

// Shortens dt so that no element loses 85 % of its matrix content; where
// that would need a step at or below 1e-4 s (or mode > 0) the nucleation or
// growth of the classes rich in the element is cleared instead and the
// pass repeated (flag := -1). At most 100 repairs, then error 2012.
void dt4negcp(i64 root, i64 first_state, double& dt, double mode, i64& flag, Ws w);
// True (a logical word) when some element would be 90 % used up within
// 1e-8 s by all rates (isnegrow) or by nucleation alone (isnegcnu);
// element := the first such.
i64 isnegrow(i64 root, i64 first_state, i64& element, Ws w);
i64 isnegcnu(i64 root, i64 first_state, i64& element, Ws w);
// The class-state records (of NCLASS from first_state) whose precipitate
// holds more of the element than the matrix in equilibrium with it,
// ordered by that excess, ascending; list holds NCLASS places.
void findphas(i64 root, i64 first_state, i64 element, i64& count, i64* list, Ws w);
// Clears the nucleation of the listed classes when any of them nucleates,
// else their growth rates.
void reddtadv(i64 root, i64 count, const i64* list, Ws w);
// True (a logical word) when no listed class has a positive nucleation
// rate.
i64 isrzero(i64 root, i64 count, const i64* list, Ws w);
// "CLEAR NUCLEATION RATE": nucleation of each listed class switched off and
// its rate set to 0.
void rednucrt(i64 root, i64 count, const i64* list, Ws w);
// "CLEAR GROWTH RATE": redgror1 on each listed class.
void redgrort(i64 root, i64 count, const i64* list, Ws w);
// Lowers every growth rate (at R and at U) of the class's size classes by
// m, the largest of -1 and all those rates.
void redgror1(i64 root, i64 state, Ws w);

// --- Integrals over time ---

// An integrand of quadcs: called with its parameter and the abscissa.
using ParametrisedFunction = double (*)(double parameter, double x);

// The composite Simpson rule on 2n sub-intervals of width h = (b - a)/(2n):
// h/3 (f(a) + 4 sum f(odd points) + 2 sum f(even inner points) + f(b)).
// n below 1 gives 0.
double quadcs(ParametrisedFunction function, double parameter, i64 n, double a, double b);
// exp(-tau/s), the transient factor of the nucleation rate; for s <= 0 its
// limit from above (0 when tau > 0, else 1).
double jnonsta(double tau, double s);

}  // namespace vn
