// Equilibrium services used by other modules. Minimal form until the
// equilibrium data and solver are part of the build: the equilibria known
// by number (created by CREATE_NEW_EQUIL lines), no missing conditions, and
// state-variable values of 0.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Selects equilibrium `number`; error 1000 "NO SUCH EQUILIBRIUM" (routine
// "QSELEQ") when it was never created.
void qseleq(i64 number, Ws rova3);
// Records that equilibrium `number` exists.
void qcreeq(i64 number);
// Forgets every equilibrium created.
void qforget_equilibria();
// Degrees of freedom of the current equilibrium.
i64 iqfri(Ws rova3);
// Value of a state variable of the current equilibrium.
void qgval(std::string_view variable, double& value, Ws rova3, Ws rez);
// Appends the phase name, "#" and the composition set to text at pos.
void qphasw(std::string& text, i64& pos, i64 phase, i64 set, Ws rez);

}  // namespace vn
