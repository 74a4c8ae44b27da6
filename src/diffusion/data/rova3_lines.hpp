// Small helpers of the interface-equilibrium code: ROVA-3 command lines
// handed to the one-line command entry, and the names pasted into them.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Runs one command line through the ROVA-3 one-line entry with word 2 of
// vokdbg cleared first. True when neither the error state nor word 2 of
// vokdbg is set afterwards.
bool run_rova3_line(std::string_view text, Ws p3, Ws ws2, Ws rez);
// A text pasted into a command line must be the one item it stands for:
// one holding ";" or "!", or beginning with "@", is refused with error
// 1235 "ILLEGAL CHARACTER IN NAME: " and the text under the routine's
// name (silent); false then.
bool one_command_item(std::string_view text, std::string_view routine);
// The phase with its composition set as ROVA-3 writes it; empty (with the
// error set) when the look-up fails.
std::string rova3_phase_text(i64 iph, i64 ics, Ws p3, Ws rez);
// The name of REZ element iel, trailing blanks dropped; empty with the
// error set when there is none. Kept while an ElementSpeciesMemory is open
// (remembered_element_name).
std::string rez_element_name(i64 iel, Ws rez);
// A number with 12 significant digits and no plus sign, as wrinum writes
// it.
std::string twelve_digit_text(double value);

}  // namespace vn
