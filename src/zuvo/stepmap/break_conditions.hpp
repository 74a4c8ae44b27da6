// The break condition of a STEP (a state variable or function that stops
// the step when it crosses a value) and the resets of the per-phase marks
// that stepping leaves in the current equilibrium. The condition itself is
// kept in qbreak (zuvo/equilibrium/rova3_setup.hpp).
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reads the answer to "Break condition": an expression, one of "=", ">",
// "<" and a limit. An answer without a relation logs "Irrational break
// condition! Ignored!", an expression that cannot be evaluated "No such
// state variable or function!"; both leave no condition and no error. A
// blank answer, "NONE" or the limit "NONE" clear the condition.
void sbreak(std::string_view text, i64 unused, Ws w, Ws g);
// True when the break condition holds for the current equilibrium. An
// expression or limit that cannot be evaluated is reported once, cleared
// and counts as not met.
bool break_condition_met(Ws w, Ws g);
// Turns the temporary stepping marks back: 3 and above to 1; -2 and -4 to
// -89 to 0.
void qbfxc(Ws w, i64 unused);
// Recomputes the current equilibrium from new automatic start values and
// returns its stable phase records (nph, list in list order); the
// calculation's error is passed on.
void qbcdc(i64& nph, i64* list, Ws w, Ws g);
// irema := 0, and its mark -5, when that composition set duplicates a
// stable set of the same phase.
void qbscs_old(i64& irema, Ws w, Ws g);
// A message line naming the phase record (with the caller's text in front
// for qbphn3); nothing for lph <= 0.
void qbphn2(i64 lph, Ws w, Ws g);
void qbphn3(std::string_view text, i64 lph, Ws w, Ws g);

}  // namespace vn
