// Driving forces of the phases outside the phase set against the current
// chemical potentials, and the choice of the phase to add.
#pragma once

#include "support/types.hpp"

namespace vn {

// Stores the driving force (sum of y times the constituent potential, less
// G, all over RT) of every phase record with status 0, -1 or -2 in its word
// 16 (0.0 for every other status) and returns in add the status-0 record
// with the largest positive force per mole of components (0 when none; a
// force within 1E-13 of |G| counts as 0).
void qptest(i64& add, Ws w, Ws g);
// qptest after the iteration: the update that ends an iteration moves the
// constitutions of the records outside the set past the Gibbs energies of
// their phase matrices, so their G/RT is taken again at the constitutions
// they now have before the test, which then pairs each constitution with
// its own Gibbs energy.
void qptest_at_current_constitutions(i64& add, Ws w, Ws g);
// The driving force of one phase record from the current potentials,
// whatever its status.
double driving_force_of(i64 loc, Ws w, Ws g);
// The driving force of one phase record; 0.0 for a record number of 0 or
// less and for a status other than 0, -1 or -2.
void getdg(i64 loc, double& dg, Ws w, Ws g);

}  // namespace vn
