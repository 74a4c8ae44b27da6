// Storing the phases of a Scheil step for the solute-trapping model: the
// stable solids of the current equilibrium, one point per stable solid in
// its own store (created when a new phase and composition set appears),
// the step above the dynamic liquidus, and the test that a second solid
// has just started to form.
#pragma once

#include "support/types.hpp"

namespace vn {

namespace scheil_solute_trapping_variables {

// numsolid, phstid and phasest from the present non-liquid records of the
// private ROVA-3 copy; more than 20 set the fatal flag and an error.
void getstable();
// Appends a point at T to solid store s (1-based) from the current
// equilibrium; a full store sets the fatal flag and an error.
void strsolin(double t, i64 s);
// A liquid point and one point per stable solid; nosolid when no solid is
// present (nothing is stored then).
void solute_trap_store_eq_data(double t, bool& nosolid);
// The step while the primary phase cannot grow yet.
void singpt33(double t, bool& nosolid);
// True once when a second solid starts beside the primary phase.
bool isscnsol();

}  // namespace scheil_solute_trapping_variables

}  // namespace vn
