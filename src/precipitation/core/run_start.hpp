// The equilibrium data of a run's start and of every new matrix
// equilibrium: the alloy equilibrium, the site fractions that start later
// calculations, the interface compositions and mobility data of the
// classes, driving forces and nucleus compositions, molar volumes,
// nucleation-site numbers, interfacial energies and the smallest radius of
// every class.
#pragma once

#include "support/types.hpp"

namespace vn {

// The data of a new matrix equilibrium on the records of the time record
// of `first_state` (its first class-state record), for the set-up named by
// workspace word 4. flag := 1 when no class has a negative driving force
// (nothing can precipitate); when in addition no class has an initial
// distribution it returns there, before the volumes, site numbers,
// interfacial energies and smallest radii. A failed alloy equilibrium is
// cleared and the run goes on; a phase with more than 80 site fractions
// (3412), a failed site-fraction read, driving-force step or interfacial
// energy leave their error pending.
void reinisim(i64& flag, i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w);

// The same data as far as the set-up of initial distributions needs them,
// with the driving forces at the alloy composition and the composition of
// each class's initial particles converted and kept in the class record.
// Every failure leaves its error pending.
void reinissd(i64 first_state, Ws rova3, Ws scratch, Ws rez, Ws w);

// True (a logical word) when some class of the set-up has the binary
// interfacial-energy option (class word 97 = 1).
i64 needbiny(i64 root, Ws w);

// The class of the class-state record gets the site number of its site
// kind from the time record (kind 6: 0), before the first accepted step of
// a set-up whose site numbers are computed at the start.
void ininste(i64 time_record, i64 state, Ws w);
// setinst1 for the class of the class-state record when its site kind is
// `kind`.
void setinste(i64 state, i64 kind, double value, Ws w);
// Class word 17 := value, added to the precipitate's total (word 17).
void setinst1(i64 class_record, double value, Ws w);

// The smallest radius (class word 13) of every class from first_state:
// that of a sphere of at least 5 atoms of the precipitate at its molar
// volume (class-state word 9); an unusable radius leaves a usable stored
// one, else 5e-10 m.
void calcminr(i64 root, i64 first_state, Ws rez, Ws w);

// The phase's volume-carrying atoms per formula unit at its constitution
// (sites times fractions of the constituents that are not zero-volume);
// with fewer than one, that over the zero-volume atoms (or 1 over it when
// there are none); -1 when both sums are 0.
void gnatom(i64 phase, i64 set, double& result, Ws rez);

}  // namespace vn
