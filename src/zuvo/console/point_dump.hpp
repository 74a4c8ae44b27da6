// The dump of calculated equilibria: plain-text records, one per
// equilibrium, on a dump file or the output unit. VODIZAZ sets it up
// through qb2dmp; the result store and the stepping and mapping drivers
// call qb1dmp for every point they list (declared with the stepping's
// outside services).
//
// A record: " CODE " with the item set and T, then one line per item
// (chemical potentials, amounts and compositions of the stable sets, for
// item set 4 the solidification quantities) and " NO MORE".
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"
#include "zuvo/stepmap/outside_services.hpp"

namespace vn {

// The dump's state, shared by its entries for the life of the library.
struct PointDumpState {
  i64 code = 0;       // item set 1 to 4; any other value writes no record
  i64 unit = 0;       // unit of the records, kept while the dump is off
  i64 after_mark = 0; // 1 right after a short end-of-series marker
  double enthalpy_sum = 0.0;   // running sum of the molar enthalpy term
  double liquid_moles = 1.0;   // weight of the molar term: the last "NL"
  double liquid_mass = 1.0;    // weight of the mass term: the last "BL"
};
PointDumpState& point_dump_state();

// The console's entry: codes -2 (off), -1 (the unit into code), 0 (a
// record of the current equilibrium into an active dump; the item set into
// code), 1 to 4 and below -2 (set the code; a blank name points the dump at
// the output unit, else the file, default extension "CDA", is opened on
// the list unit, which moves up by one), 100 (end-of-series marker), 103
// (the long marker and a record of item set 3). Any other code: 4433
// "SETTING ILLEGAL DUMP CODE" (routine QB1DMP). Every call starts the
// solidification sums afresh. The scratch workspace is not used.
void qb2dmp(i64& code, std::string_view name, Ws scratch, Ws w, Ws g);
// An entry that does nothing.
void qbsdmp();

}  // namespace vn
