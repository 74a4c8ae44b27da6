// The frame shared by the two start-value searches of an inner interface:
// the interface and its matrix phases, the values already stored for it,
// the scratch equilibrium, the basic conditions, the interface energy, the
// announcement, the report and the reaction to cancellation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// One search at one interface.
struct InterfaceSearch {
  Ws iw, rez, p3, ws2;
  i64 lts = 0, cell = 0, link = 0, nc = 0;
  std::string_view tag = "DCHPOT";  // routine name of the search's errors
  // Found by locate_interface.
  i64 h = 0, cell_number = 0;
  i64 rl = 0, rr = 0;        // left and right region records
  i64 lapl = 0, lapr = 0;    // their matrix phase records
  i64 pl = 0, cl = 0, pr = 0, cr = 0;
  i64 kind = 0;              // 0 potentials, 1 activities, 2 ln(activities)
  i64 vx = 0;                // the vacancy element
  // Found by count_stored: the determined entries of this interface.
  std::vector<i64> stored;
  i64 nfree = 0;
  double tp[3] = {};
  i64 e1() const { return 1000 * cell_number + h; }
  i64 e2() const { return 100000 * cell_number + h; }
};

// "MUR(", "ACR(" or "LNACR(" by the kind of unknowns.
std::string_view unknown_prefix(i64 kind);
// The element's name as condition texts hold it (at most two characters).
std::string element_text(i64 iel, Ws rez);

// Finds the two regions of the interface at region link s.link and their
// matrix phases. False when the search ends here: "NO REGIONS" or "NO
// PHASES" (1234) set, or a lamellar interface (no error).
bool locate_interface(InterfaceSearch& s);
// Collects the determined stored entries of the interface and NFREE.
// False when nothing is left to determine.
bool count_stored(InterfaceSearch& s);
// " SELECTED EQUILIBRIUM :" and the number at a debug level above 0.
void echo_selected(i64 number);
// Selects the scratch equilibrium, first creating it with the reference
// states of the diffusion module when it does not exist.
void select_scratch(InterfaceSearch& s);
// Both phases fixed, all conditions removed, "P " and "T " set. False
// with the error set when a condition fails.
bool basic_setup(InterfaceSearch& s);
// The interface energy added to the left phase; `first` chooses the tail
// of the first set-up of a call. False with " ERROR SETTING SURFACE
// TENSION" (1990, DCALEQ) set when the line fails.
bool interface_energy(InterfaceSearch& s, bool first);
// The stored values as conditions; their elements leave icarr[0..m-1].
void stored_conditions(InterfaceSearch& s, i64* icarr, i64& m);
// The two announcement lines.
void announce(const InterfaceSearch& s);
// The report of the stored and the n new values.
void report(const InterfaceSearch& s, const i64* icarr, const double* rmuval, i64 n);
// True when the user cancelled: main-record word 93 := 1 and the region
// flags of both regions 0.
bool cancelled(InterfaceSearch& s, std::string_view routine);
// Runs one command line; true when it succeeded.
bool search_line(const InterfaceSearch& s, std::string_view text);

}  // namespace vn
