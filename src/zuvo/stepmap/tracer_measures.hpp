// Measures of a traced point: the compositions of the listed phases, the
// largest change between two value arrays, whether two stable phases have
// collapsed onto one composition, the phase-rule count of a node, and a
// listing of the active conditions.
#pragma once

#include "support/types.hpp"

namespace vn {

// Room that the tracers give the composition table and the phase list.
inline constexpr i64 kTracerMaxValues = 1000;
inline constexpr i64 kTracerMaxPhases = 40;

// Fills x with the element mole fractions of each listed phase record
// (blocks of nelnova values). With noeq <= 0 the list is first rebuilt from
// the phase records of positive status (nph, nx set). Errors (routine
// "QXCAL"): 99999 "WRONG NUMBER OF FRACTIONS" when a reused list gives
// another number of values than nx; 99998 "TOO MANY PHASES OR ELEMENTS"
// when the table would exceed kTracerMaxValues values or the list
// kTracerMaxPhases phases.
void qxcal(double* x, i64& nx, i64* listph, i64& nph, i64 noeq, Ws w, Ws g);
// d := the largest |a(i) - b(i)|, 0 when noeq < 1 or n < 1.
void qxch(double& d, const double* a, const double* b, i64 n, i64 noeq, Ws w, Ws g);
// flag: 1 two sets of one phase coincide (within 2e-6), 2 two different
// phases coincide (within 1e-10) while their Gibbs energies differ by more
// than 0.1 %, 3 both, 0 none (always 0 with fewer than two elements).
void qxsame(i64& flag, const double* x, const i64* listph, i64 nph, Ws w, Ws g);
// The phase-rule count of the current equilibrium from the degrees-of-
// freedom record filled by iqfri.
i64 iqphfix(const i64* kod, Ws w, Ws g);
// "CONDITION", index and current value of each active condition, then an
// empty line, on the output unit.
void allcalc(Ws w, Ws g);

}  // namespace vn
