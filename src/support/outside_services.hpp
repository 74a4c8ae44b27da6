// Services of subsystems above this folder that engine support calls: the
// facts the run-mode routing reads and the Java side's services
// (support/java_side_hooks.hpp). They are declared here, once, so that no
// support file includes a header of a folder above it; the owners fill the
// hooks when the library loads.
#pragma once

#include "support/java_side_hooks.hpp"
#include "support/run_modes.hpp"
#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

// Facts that the run-mode routing (support/run_modes.cpp) reads from the
// database module (database/database_opening.cpp) and the Java bridge
// (bridge/run_modes.cpp), registered when the library loads. Unregistered,
// no database is loaded, the data are not compatible and no phase can be
// served by the Java side: every call goes to the engine's own body.
struct RunModeHooks {
  // Whether a database is loaded.
  bool (*database_loaded)() = nullptr;
  // The compatibility word kept with the database list, and its setter.
  i64 (*compatibility_state)() = nullptr;
  void (*set_compatibility_state)(i64 state) = nullptr;
  // Whether the current database is one the Java side serves.
  bool (*current_database_is_vez6)() = nullptr;
  // Whether the Java side can serve the phase (index).
  bool (*is_java_compatible_phase)(i64 phase, Ws w) = nullptr;
};
extern RunModeHooks run_mode_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<RunModeHooks> run_mode_hook_members[] = {
    hook_member<&RunModeHooks::database_loaded>("database_loaded"),
    hook_member<&RunModeHooks::compatibility_state>("compatibility_state"),
    hook_member<&RunModeHooks::set_compatibility_state>("set_compatibility_state"),
    hook_member<&RunModeHooks::current_database_is_vez6>("current_database_is_vez6"),
    hook_member<&RunModeHooks::is_java_compatible_phase>("is_java_compatible_phase"),
};
static_assert(names_every_member(run_mode_hook_members));

}  // namespace vn
