// Run-mode entries: the entry points through which the rest of the engine
// reaches the Gibbs energy and equilibrium services. Each routes by the run
// mode to the engine's own body (native_...), to the Java side, or to both.
#pragma once

#include "bridge/getter_entries.hpp"
#include "bridge/setter_entries.hpp"

namespace vn {

// Status and amount of phase records of the current equilibrium (body
// native_qphsts of the equilibrium module).
void qphsts(i64 phase, i64 set, i64 status, double amount, Ws zw, Ws w);

}  // namespace vn
