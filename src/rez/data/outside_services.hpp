// Services of subsystems above the data model that it calls: the disordered
// fractions of a partitioned phase (Gibbs energy engine). They are declared
// here, once, so that no file of the data model includes a header of a
// folder above it; the owners' headers include this one. The services of
// the database module, the REZ console, the equilibrium module, the global
// minimisation and the diffusion module are reached through
// rez_data_hooks and diffusion_data_hooks, which their owners set when the
// library loads.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/outside_services.hpp"
#include "support/hook_members.hpp"
#include "support/types.hpp"

namespace vn {

// Gibbs energy engine (rez/gibbs/partitioned_phases.cpp).
// After new fractions y (array order) of composition set `set` of the
// ordered phase (record pointer rec), of which n belong to its first
// sublattice: stores the disordered part's fractions of that set and its
// disordered flag (bit set + 5 of word 1 of the disordered part's sublattice
// record).
void gzdis1(i64 rec, i64 set, i64 n, const double* y, Ws w);

// Services of the folders above that the data model and the folders
// between it and them reach through pointers, set by the owners' registrars
// when the library is loaded (rez_data_hooks.cpp defines the struct empty).
// A caller does the neutral thing named with a member that nobody set.
struct RezDataHooks {
  // Global minimisation (zuvo/global/grid_storage.cpp): frees the system
  // grid of phase constitutions when the system changes. Unset: there is no
  // grid to free.
  void (*deallocateglobalgrid)() = nullptr;

  // Equilibrium module (zuvo/equilibrium/save_files.cpp): the Java side's
  // serialised state as a workspace (word 2 its length in words, word 3 the
  // record of the state's bytes, word 4 their number), handed to the Java
  // side again, or read from a save file's list and handed on. Unset: no
  // state is taken, handed on or restored.
  void (*getstateasworkspace)(std::vector<i64>& state, i64 mode) = nullptr;
  void (*setstatefromworkspace)(std::span<const i64> state) = nullptr;
  void (*restore_state_to_vez6)(i64 unit, i64 list) = nullptr;

  // Database module (database/): opening a database (sgtbeg), the element
  // line of the current database's tables (sgtgel), reference texts
  // (tdbgrt), the current database of a loaded workspace
  // (set_current_database_index), the suspension of the constituents of a
  // charged phase that must have zero fractions, and the release of the
  // diffusion data read from a database (tdbdin). Unset: no database is
  // opened, an element is one the database does not know, there is no
  // reference file, and nothing is recorded, suspended or released.
  void (*sgtbeg)(std::string& text, i64& pos, Ws w, i64& mode, bool append) = nullptr;
  void (*sgtgel)(std::string_view name, std::string& line, Ws w) = nullptr;
  void (*tdbgrt)(i64 number, std::string& text, i64& pos) = nullptr;
  void (*set_current_database_index)(std::string_view name) = nullptr;
  void (*suspend_zero_site_fraction_constituents_at_phase)(i64 phase_record, Ws w) = nullptr;
  void (*tdbdin)(Ws w) = nullptr;

  // REZ console (rez/console/): the guard of the commands that the Java
  // side's Gibbs energy system lacks, and the restricted entry for the REZ
  // command lines that a database carries; the database module calls them.
  // Unset: nothing is refused by the guard, and a database's REZ line is
  // refused as an illegal command.
  bool (*running_vez6)(std::string_view command, bool message, i64 caller_mode) = nullptr;
  void (*gscmnd_database_line)(std::string& line, i64& pos, Ws rez, Ws diffusion,
                               i64 length) = nullptr;
};
extern RezDataHooks rez_data_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<RezDataHooks> rez_data_hook_members[] = {
    hook_member<&RezDataHooks::deallocateglobalgrid>("deallocateglobalgrid"),
    hook_member<&RezDataHooks::getstateasworkspace>("getstateasworkspace"),
    hook_member<&RezDataHooks::setstatefromworkspace>("setstatefromworkspace"),
    hook_member<&RezDataHooks::restore_state_to_vez6>("restore_state_to_vez6"),
    hook_member<&RezDataHooks::sgtbeg>("sgtbeg"),
    hook_member<&RezDataHooks::sgtgel>("sgtgel"),
    hook_member<&RezDataHooks::tdbgrt>("tdbgrt"),
    hook_member<&RezDataHooks::set_current_database_index>("set_current_database_index"),
    hook_member<&RezDataHooks::suspend_zero_site_fraction_constituents_at_phase>(
        "suspend_zero_site_fraction_constituents_at_phase"),
    hook_member<&RezDataHooks::tdbdin>("tdbdin"),
    hook_member<&RezDataHooks::running_vez6>("running_vez6"),
    hook_member<&RezDataHooks::gscmnd_database_line>("gscmnd_database_line"),
};
static_assert(names_every_member(rez_data_hook_members));

// Diffusion module (registered in diffusion/data/diffusion_blocks.cpp).
// workspace_changed drops the diffusion side's caches of phase look-ups and
// constitutions, which a changed REZ workspace invalidates; deldpst calls
// it. Nothing registered: there are no such caches to drop.
// The constitution and type tests that the grid-point equilibria, the Scheil
// module and the post-processor ask of the diffusion data, through the
// wrappers below: ielsip, whether no sublattice of phase iph with more than
// one constituent holds element iel; dcidn, whether the phase's diffusion data
// are of type NONE; dcipis, whether every sublattice of the phase holds one
// constituent.
struct DiffusionDataHooks {
  void (*workspace_changed)() = nullptr;
  bool (*ielsip)(i64 iel, i64 iph, Ws iwg) = nullptr;
  bool (*dcidn)(i64 iph, Ws iw) = nullptr;
  bool (*dcipis)(i64 iph, Ws iw) = nullptr;
};
extern DiffusionDataHooks diffusion_data_hooks;

// The members by name, for the check of the hook list (tools/hooks_allowed.txt).
inline constexpr HookMember<DiffusionDataHooks> diffusion_data_hook_members[] = {
    hook_member<&DiffusionDataHooks::workspace_changed>("workspace_changed"),
    hook_member<&DiffusionDataHooks::ielsip>("ielsip"),
    hook_member<&DiffusionDataHooks::dcidn>("dcidn"),
    hook_member<&DiffusionDataHooks::dcipis>("dcipis"),
};
static_assert(names_every_member(diffusion_data_hook_members));

// The tests above; with nothing registered they answer as for a phase whose
// structure cannot be read (ielsip and dcipis true) or that has no
// diffusion data of type NONE (dcidn false).
namespace diffusion_data_services {
inline bool ielsip(i64 iel, i64 iph, Ws iwg) {
  return diffusion_data_hooks.ielsip == nullptr || diffusion_data_hooks.ielsip(iel, iph, iwg);
}
inline bool dcidn(i64 iph, Ws iw) {
  return diffusion_data_hooks.dcidn != nullptr && diffusion_data_hooks.dcidn(iph, iw);
}
inline bool dcipis(i64 iph, Ws iw) {
  return diffusion_data_hooks.dcipis == nullptr || diffusion_data_hooks.dcipis(iph, iw);
}
}  // namespace diffusion_data_services


}  // namespace vn
