// Equilibrium entries: computing equilibria, phase statuses, conditions and
// status listings, and the model properties of a phase. Each branches on
// the ZUVO run mode: 1 the engine's own ROVA-3 body (native_...), 2 the
// Java side, which works on its own copy of the system. There is no
// comparison mode for equilibria.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Computes the equilibrium of the current equilibrium record: mode 0
// changes the phase set until the result is stable; a negative mode returns
// the first requested change in result (+record to add, -record to
// remove); |mode| is the phase-matrix recalculation interval.
void qequil(i64 mode, i64& result, Ws zw, Ws w);
// One iteration pass with the phase set fixed.
void qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws zw, Ws w);
// Status and amount of phase records of the current equilibrium.
void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w);
// Status listings of components, phases and species: option, unit,
// ROVA-3 and REZ workspaces.
void qwcstr(i64 option, i64 unit, Ws zw, Ws w);
void qwpsts(i64 option, i64 unit, Ws zw, Ws w);
void qwssts(i64 option, i64 unit, Ws zw, Ws w);
// SET_CONDITION from the line at pos. In ZUVO run mode 2 the rest of the
// line (the whole line when pos < 1) goes to the Java side first; the own
// ROVA-3 always takes the condition too.
void qbsetc(std::string& line, i64& pos, i64 mode, Ws zw, Ws w);
// Defines the components on the Java side; in ZUVO run mode 1 error 4711
// "INTERNAL ERROR" (silent).
void java_define_components(std::string_view text);
// A model property ("TC", "THCD", "VISC", ...) of the phase's last
// calculation, routed as the phase getters are.
void get_property_value(i64 phase, i64 set, std::string_view name, double& value, Ws w);

// The engine's own bodies behind the entries above.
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

}  // namespace vn
