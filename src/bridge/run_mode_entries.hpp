// Run-mode entries: the entry points through which the rest of the engine
// reaches the Gibbs energy and equilibrium services. Each routes by the run
// mode to the engine's own body (native_...), to the Java side, or to both.
#pragma once

#include "bridge/equilibrium_entries.hpp"
#include "bridge/getter_entries.hpp"
#include "bridge/setter_entries.hpp"
