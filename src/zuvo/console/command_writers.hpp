// The equilibria and symbols of a ROVA-3 workspace written as console
// command lines that rebuild them when read back (CREATE_NEW_EQUIL,
// CHANGE_STATUS, SET_CONDITION, ENTER_SYMBOL ...), and the assessment's
// listing and plot of experimental against calculated values. Every writer
// works on the current equilibrium and writes on the unit; a unit of 0 or
// below writes nothing. An error of a look-up stops a writer where it is;
// what was written stays written.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// The symbols and every equilibrium in list order (mode 2 and 4: only
// their experiment listings); leaves no current equilibrium.
void qallew(i64 unit, i64 mode, i64& counter, Ws w, Ws g);
// The current equilibrium; mode 2 its experiment listing, mode 4 the same
// numbered.
void qequiw(i64 unit, i64 mode, i64& counter, Ws w, Ws g);
// Entered components and reference states.
void qstelw(i64 unit, Ws w, Ws g);
// DORMANT, ENTERED and FIXED phases.
void qstphw(i64 unit, Ws w, Ws g);
// Species that are not entered.
void qstspw(i64 unit, Ws w, Ws g);
// Appends the status name of qstus1 (1 to 7).
void qstatw(i64 status, std::string& text, i64& pos);
// The active conditions.
void qcondw(i64 unit, Ws w, Ws g);
// The variables on the evaluation list.
void qevavw(i64 unit, Ws w, Ws g);
// The evaluation list as one EVALUATE_FUNCTION line.
void qevalw(i64 unit, Ws w);
// The weight (when not 1) and the experiments; mode not 0 adds the
// calculated value and numbers them with the counter.
void qexpew(i64 unit, i64 mode, i64& counter, Ws w, Ws g);
// Temperature, pressure, amounts and site fractions as SET_START_VAL lines.
void qstarw(i64 unit, Ws w, Ws g);
// Constants, external symbols, functions and EXPORT lines.
void qcofuw(i64 unit, Ws w, Ws g);
// Listing of experimental against calculated values of the current
// equilibrium (a negative number: the numbered form).
void qexpwc(i64 unit, i64 number, i64& counter, Ws w, Ws g);
// EXP plot of experimental against calculated values of all equilibria.
void qallxx(i64 unit, i64 mode, i64& counter, Ws w, Ws g);

}  // namespace vn
