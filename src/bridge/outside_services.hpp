// Services of subsystems above the run-mode dispatch that it calls: the
// engine's own bodies of the equilibrium entries (equilibrium module and
// global minimisation). They are declared here, once, so that no bridge file
// includes a header of a folder above it; the owners' headers include this
// one.
#pragma once

#include "support/types.hpp"
#include <string>
#include <string_view>

namespace vn {

// The engine's own bodies behind the equilibrium entries (zuvo/equilibrium/).
// Computes the current equilibrium (the body behind the run-mode entry
// qequil). |mode| is the phase-matrix recalculation interval; a negative
// mode stops at the first request to change the phase set and returns it in
// result (+record to add, -record to remove), the set unchanged. Errors:
// 1607 "DEGREES OF FREEDOM NOT EQUAL TO ZERO", 1609 "NO PHASE WITH
// VARIABLE AMOUNT, PLEASE USE SET_ALL_START_VAL", 1612 "TOO MANY PHASES AT
// FIRST EQUILIBRIA" or "TOO MANY PHASES TAKING PART IN EQUILIBRIUM", 1629
// "CANNOT FIND STABLE PHASE SET" (routine "QEQUIL") and those of the
// iteration. An error raised during the iteration reaches the caller with
// its message cut to 72 characters.
void native_qequil(i64 mode, i64& result, Ws w, Ws g);
// One iteration pass (the body behind the run-mode entry qthiss).
// interval: the phase matrices are formed anew every interval-th iteration
// (0 and 1: every iteration); counter and flag carry that schedule from
// pass to pass. add: on entry a request code (-19 lets the pass end after
// one converged iteration, -21 switches debug output on); on return the
// phase record to add, remove the phase record to remove; both 0 without
// an error: converged with the conditions fulfilled.
void native_qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w, Ws g);
// Status and amount of phase records (phase above 0: phase and set; 0 or
// below a selector: -10 statuses 0 and 1, -11 -1, -13 -3, -17 2, other
// values every record; status -4 is never selected). Errors 1608 (a record
// with status -4 named), 1667 "VALUE OUT OF RANGE" (negative amount, before
// any record changes), routine "QPHSTS".
void native_qphsts(i64 phase, i64 set, i64 status, double amount, Ws w, Ws g);
// Reads conditions from the line after pos (the last character already
// read) until only blanks, or one last character, remain; pos ends behind
// the last item read. mode: the monitor mode (0 console, 1 a handed-in
// line, 2 experiment compilation, 3 the experiment editor). Each condition
// asks "State variable expression: ", "Value " (default the current value
// of a one-term expression) and, in modes 2 and 3, "Uncertainity". A value
// NONE removes the condition (its record stays); "*" removes them all. A
// value may be a symbol: 1600 "NO SUCH CONST/VAR DEFINED" when there is
// none; an uncertainty symbol 1665 "NO SUCH SYMBOL" (routine QBSETC).
// Conditions stored before an error stay. Nothing is done while an error
// is pending (a pending error is never cleared here).
void native_qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);
// The engine's own bodies of LIST_STATUS for components, phases and
// species: (kind, unit, ROVA-3 workspace, REZ workspace).
void native_qwcstr(i64 kind, i64 unit, Ws zw, Ws w);
void native_qwpsts(i64 kind, i64 unit, Ws zw, Ws w);
void native_qwssts(i64 kind, i64 unit, Ws zw, Ws w);
// A model property of the last phase calculation; a property the engine
// does not evaluate gives 0 and error 1789, reported at once.
void native_get_property_value(std::string_view name, double& value, Ws g);

// Global minimisation (zuvo/global/global_minimiser.cpp).
// The engine's own body. mode: tens digit the job (0, 6 calculation from
// the conditions; 1-3 test of the result; 4, 5 start values only), units
// digit 1 the testing dialogue. message > 0 writes progress lines.
// newphl (at least 2n + 1 words): word 1 the phase record concerned on
// 2008 and 2009; after a search that created composition sets, word 1
// their count and words 2k, 2k + 1 phase and set number of the k-th.
void native_qmjbsvx2(i64 mode, i64 message, i64* newphl, Ws w, Ws g);

}  // namespace vn
