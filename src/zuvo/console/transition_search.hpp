// The search along one condition of the current equilibrium for the value
// at which the set of stable phases changes, and the listing of the stable
// phases.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Moves the condition whose state variable is `text` in the direction of
// `change` until the phase set changes. Without global minimisation the
// iteration names the phase that wants to form or disappear; the
// condition is then released and that phase fixed at zero amount, and
// `result` is its phase record. With global minimisation the change is
// bracketed and bisected, the condition left at the transition and the
// phase that forms or disappears written; `result` is 0. The forward
// stepping is bounded and stops at a cancel request. Errors (routine
// QBFNP7): 1634 "ILLEGAL CONDITION", 1616 "NO SUCH CONDITION", 1633
// "CANNOT FIND NEW PHASE", 1635 "COMPUTATION FAILED".
void qbfnp7(std::string& text, double change, i64& result, Ws w, Ws g);
// As qbfnp7; on success without global minimisation the condition is set
// again at the value found and the phase entered again.
void qbfnp2(std::string& text, double change, i64& result, Ws w, Ws g);
// Gives the second composition sets of the current equilibrium their
// major constituents before an iteration.
void qsplitp(Ws w, Ws g);
// The number of phase records of the current equilibrium, and the phases
// (with their composition sets) of positive amount and a driving force of
// 0 or more, in list order.
void qgphst(i64& records, i64& stable, i64* phases, i64* sets, Ws w);

}  // namespace vn
