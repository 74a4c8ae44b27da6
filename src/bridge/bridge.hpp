// Public declarations of the Java bridge folder, with the run-mode entries
// (defined beside their own bodies in rez/) that its callers use.
#pragma once

#include "bridge/outside_services.hpp"

#include "bridge/consistency_checks.hpp"
#include "bridge/database_text_mirroring.hpp"
#include "bridge/java_side.hpp"
#include "bridge/java_vm.hpp"
#include "rez/data/result_comparison.hpp"
#include "rez/gibbs/getter_entries.hpp"
#include "rez/data/setter_entries.hpp"
#include "bridge/run_modes.hpp"
#include "bridge/state_mirroring.hpp"

#include <span>
#include <vector>

#include "support/types.hpp"
#include "rez/data/outside_services.hpp"

namespace vn {


}  // namespace vn
