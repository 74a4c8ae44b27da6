// Statuses of components, species and phase records of the current
// equilibrium and their consequences: suspending a component suspends the
// species built from it; a phase left without an entered constituent in a
// sublattice, or unable to be neutral, is suspended by the system (status
// less 100) and restored when it can form again. Also the composition-set
// records (new sets, swapping two sets), the Gibbs-energy addition of a
// phase record and the total amount of the stable phases.
#pragma once

#include "support/types.hpp"
#include "zuvo/equilibrium/run_mode_entries.hpp"

namespace vn {

// Component statuses (element 0 or below: every component but the
// vacancy); error 1602 "NO SUCH ELEMENT" when a component has no
// chemical-potential record.
void qelsts(i64 element, i64 status, Ws w, Ws g);
// Status of the component (element 0 or below: the first non-vacancy one).
void qelstg(i64 element, i64& status, Ws w, Ws g);
// Species statuses (species 0 or below: all), then the phases re-derived.
void qspsts(i64 species, i64 status, Ws w, Ws g);
// Species statuses and species bit set from the component statuses.
void qspchk(Ws w, Ws g);
// Consequences of component and species statuses for every phase record.
void qphchk(Ws w, Ws g);
// Zeroes the fractions of constituents that do not count.
void qbzchk(Ws w, Ws g);
// Status less 100 (on) or plus 100 (off); amount and its change cleared.
void suspend_phase(bool on, i64 loc, Ws w);
// Status -4 or lower.
bool is_phase_suspended(i64 loc, Ws w);
// Status word of the record of phase and set in the current equilibrium.
void getphstat(i64 phase, i64 set, i64& status, Ws w);
// Exchanges status, amount, driving force and site fractions of two
// composition sets of a phase.
void switchcs(i64 phase, i64 set1, i64 set2, Ws w, Ws g);
// Phase records for composition sets of equilibrium eq that have none.
void qnewpb(i64 eq, Ws w, Ws g);
// Sum of the absolute amounts of phase records with status 1 or more.
void gettotalamount(double& total, Ws w);
// Gibbs-energy addition of a phase record: mode 0 none, negative the
// constant value, positive the value of that symbol record.
void qsphad(i64 loc, i64 mode, double value, Ws w);
void qcphad(i64 loc, double& value, Ws w, Ws g);
// Lists the Gibbs-energy additions of the current equilibrium's phases on
// the unit: the phase name, then the constant or the symbol's name, "=" and
// its value.
void qphadw(i64 unit, Ws w, Ws g);

}  // namespace vn
