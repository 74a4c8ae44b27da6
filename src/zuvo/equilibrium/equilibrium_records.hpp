// Equilibria of the ROVA-3 workspace: the component definitions, creating
// and selecting equilibria, the look-ups of their component, species,
// phase and potential records, the species bit set, temperature and
// pressure handed to the Gibbs energy system, and the clean-up of phase
// statuses after a calculation.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"

namespace vn {

// Component-definition records and header word 21 from the elements.
void qcinit(Ws w, Ws g);
// While one is open, qcinit looks the species of each element up once for
// the same REZ workspace and stamp: a workspace set up afresh and then
// given its components again finds the same species twice.
class ElementSpeciesMemory {
 public:
  ElementSpeciesMemory();
  ~ElementSpeciesMemory();
  ElementSpeciesMemory(const ElementSpeciesMemory&) = delete;
  ElementSpeciesMemory& operator=(const ElementSpeciesMemory&) = delete;
};
// Drops what the open memory holds (a new REZ system).
void forget_element_species();
// gsspa: the species named so (error 1113 when there is none); while an
// ElementSpeciesMemory is open, a name found before for the same REZ
// workspace, stamp and case mode is answered from the memory.
void remembered_gsspa(std::string_view name, i64& species, Ws g);
// dgspha: the phase named so, likewise answered from the open memory for
// a name found before for the same REZ workspace and stamp.
void remembered_dgspha(std::string_view name, i64& phase, Ws g);
// The name of an element without blanks, as gselb gives it (empty when an
// error is left pending); while an ElementSpeciesMemory is open, the name
// found before for the same element of the same REZ workspace and stamp.
std::string remembered_element_name(i64 element, Ws g);
// New equilibrium with all its records; it becomes the current one.
// mode 2: everything entered, phases ENTERED; 1: phases SUSPENDED; 0 or
// below: everything but the vacancy suspended, phases -103.
void qneweq(i64 mode, i64 number, Ws w, Ws g);
// Makes the equilibrium with this number current (1601 when none has it).
void qseleq(i64 number, Ws w);
// Sets error 1601: there is no current equilibrium.
void no_current_equilibrium();
// The current equilibrium record (0 and 1601 when there is none). Inline:
// every look-up in the current equilibrium starts here, a million times
// in a diffusion run's steps.
inline i64 iqpreq(Ws w) {
  const i64 eq = w[r3h::kCurrent];
  if (eq == 0) [[unlikely]] no_current_equilibrium();
  return eq;
}
// Records whether the last calculation of the current equilibrium failed
// (nothing when there is no current equilibrium).
void mark_calculation_failed(bool failed, Ws w);
// False, with error 1692 "No equilibrium calculated" from the routine
// given, while the last calculation of the current equilibrium failed:
// its values are then those of no equilibrium and are not handed out.
bool calculated_results(std::string_view routine, Ws w);
// False, with error 1001 "NO ELEMENTS DEFINED IN REZ" from the routine
// given, while no system has been read or entered (the workspace has no
// components): there is nothing to calculate.
bool system_defined(std::string_view routine, Ws w);
// The equilibrium's four-character label, packed in word 12 of its first
// phase record: the word's index (0 when the equilibrium has no phase
// record), and the label itself ("A0" and two blanks when there is none).
i64 equilibrium_label_word(i64 equilibrium, Ws w);
std::string equilibrium_label(i64 equilibrium, Ws w);

// Records of the current equilibrium (location 0 and an error when absent).
void qffind(i64& loc, i64 phase, i64 set, Ws w);
void qffindeq(i64& loc, i64 phase, i64 set, i64 equilibrium, Ws w);
void qefind(i64& loc, i64 element, Ws w);
void qsfind(i64& loc, i64 species, Ws w);
void qpfind(i64& loc, i64 kind, i64 component, Ws w);

// Species entered in the equilibrium (its bit set; index 0 always is).
bool qspent(i64 species, i64 equilibrium, Ws w);
// qspent and the constituent not suspended in the phase record.
bool newqspent(i64 species, i64 equilibrium, i64 constituent, i64 loc, Ws w);

// T and P of the equilibrium to the Gibbs energy system.
void qtpini(i64 equilibrium, Ws w, Ws g);
// Applies the T and P conditions of every weighted equilibrium.
void qptini(Ws w, Ws g);
// Resets temporary phase statuses of the current equilibrium.
void qbrps(Ws w);
// Removes the phase records of the current equilibrium with status -3 or
// lower.
void qdelpr(Ws w);

}  // namespace vn
