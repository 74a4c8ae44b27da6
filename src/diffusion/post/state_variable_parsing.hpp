// A state variable typed by the user, as the diffusion post-processor reads
// it: a kinetic variable of the diffusion data, or a name of the
// equilibrium engine's state-variable table with up to two indices (phase,
// component or constituent). The result is a variable code and a
// state-variable descriptor (diffusion/pearlite/outside_services.hpp names
// its words). Also the look-ups the parser and the evaluator share: a
// component by name, the species of an element, a component's molar mass.
#pragma once

#include <string>
#include <string_view>

#include "diffusion/pearlite/outside_services.hpp"
#include "support/types.hpp"

namespace vn {

// Descriptor word 1 (and 2, 3) of a variable without a phase, or of "*".
inline constexpr i64 kAllIndices = -100;

// Parses the state variable at position pos (1-based, the first character
// to read) of text; on return pos is the first character after it.
// Kinetic variables first (their code below -9999); then the name, up to
// the first delimiter of the state-variable syntax, with its indices in
// parentheses. A trailing "R" of the name is the reference flag (word 6 =
// -1). Errors: 1659 "SYNTAX ERROR IN VARIABLE SPECIFICATION", 1660 "TOO
// MANY INDICIES IN VARIABLE SPECIFICATION", 1661 "NO SUCH STATE VARIABLE"
// (routine "STVFND"), or the error of a phase, component or constituent
// look-up.
void stvfnd(std::string_view text, i64& pos, i64& code, i64* desc, Ws rez, Ws p3);

// stvprs, the question for a state variable, is declared with the
// services the pearlite code calls (diffusion/pearlite/outside_services.hpp).

// The element of a (possibly abbreviated) name; match 2 when the name is
// the element's full name, 1 for an abbreviation, 0 on failure (with the
// look-up's error set).
void comprs(std::string_view name, i64& element, Ws rez, Ws p3, i64& match);

// The species whose name is the element's name; 0 on failure (the
// look-up's error set).
void gtspcm(i64 element, i64& species, Ws rez);

// The molar mass of a component: the element's, else the species' of that
// index; neither: 0 and error 1622 "NO SUCH COMPONENT" (routine "STVCMA").
double stvcma(i64 component, Ws rez);

// Clears a pending error on entry to the routine and tells so with
// " ERROR RESET ON ENTRY TO ROUTINE " and the routine's name on the
// console output; nothing when no error is pending.
void reset_error_on_entry(std::string_view routine);

}  // namespace vn
