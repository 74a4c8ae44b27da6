// The readable report of the current equilibrium (LIST_EQUILIBRIUM): a
// heading, the conditions, temperature and pressure, system totals, one
// line per component and one block per phase with its fractions. Only
// reads the workspaces, but for the out-of-range bit of the phases whose
// function ranges it checks.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// A database name that a host may put in the heading: while `flag` is 1
// the name replaces the one of the Gibbs energy system.
struct Aq1tdbBlock {
  i64 flag = 0;
  std::string name = std::string(32, ' ');
};
extern Aq1tdbBlock aq1tdb;

// Asks "Output file: " (SCREEN, or a file with the default extension
// "PLE") and "Options " (four letters, the last ones used by default, at
// first "VWCS": A/V natural order or by value and mass, X/W mole or mass
// fractions, N/C constitution of every phase or of gases only, P/S every
// phase or the stable ones) from the line and writes the listing. Without
// a current equilibrium 1601 "NO SUCH EQUILIBRIUM" before any question; a
// file that cannot be opened leaves the opening error set and writes
// nothing.
void qresls(std::string& line, i64& pos, Ws w, Ws g);

// The phases of the current equilibrium that take part in it (entered or
// fixed) whose functions do not reach the current temperature or pressure:
// their values there are extrapolations, no data.
std::vector<std::string> phases_outside_data_range(Ws w, Ws g);
// Writes " Temperature range exceeded for " and those phases' names on the
// unit, when there are any.
void warn_outside_data_range(i64 unit, Ws w, Ws g);

}  // namespace vn
