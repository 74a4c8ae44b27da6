// Services of subsystems above the database module that it calls. They are
// declared here, once, so that no database file includes a header of a
// folder above it; the owners' headers include this one. The run-mode facts
// and the Java side's database checks come through support's hooks; the
// consoles' entries for the command lines of database type definitions and
// the equilibrium module's state-variable reader through database_hooks.
#pragma once

#include <string>
#include <string_view>

#include "rez/data/outside_services.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

// Services of the folders above that the database module reaches through
// pointers, set by the owners' registrars when the library is loaded
// (database_hooks.cpp defines the struct empty). The REZ console's entries
// that a database's lines reach are in rez_data_hooks
// (rez/data/outside_services.hpp), which the REZ console can set without
// reaching into this folder.
struct DatabaseHooks {
  // The ROVA-3 console (zuvo/console/database_command_lines.cpp): the
  // restricted entry for the ROVA-3 command lines of database type
  // definitions. Unset: the line is refused as an illegal command.
  void (*qequic_database_line)(std::string_view text, Ws rova3, Ws store, Ws rez) = nullptr;
  // The equilibrium module (zuvo/equilibrium/state_variable_expressions.cpp):
  // reads one state variable of the text, its code and index words. Unset:
  // no state variable is known.
  void (*qbidsv)(std::string& text, i64& pos, i64& code, i64* indices, Ws w, Ws g) = nullptr;
};
extern DatabaseHooks database_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<DatabaseHooks> database_hook_members[] = {
    hook_member<&DatabaseHooks::qequic_database_line>("qequic_database_line"),
    hook_member<&DatabaseHooks::qbidsv>("qbidsv"),
};
static_assert(names_every_member(database_hook_members));

}  // namespace vn
