// State variables as text: the parser that turns a name with up to three
// indices (X(LIQUID,FE), MU(C), NP(FCC#2), HMR) into a code and four index
// words, the constituent decoders it uses, and the writers that turn a code
// and its index words back into text.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Index word values of the wildcards "*" and "$".
inline constexpr i64 kAnyIndex = -100;
inline constexpr i64 kDollarIndex = -101;

// Parses the state variable that begins at the position (from 1) of the
// text: its code (negative for a value relative to the reference states),
// the four index words and the no-index flag (1 for a variable without
// indices). The position moves behind the closing parenthesis, or onto the
// delimiter that ends a name without indices. Errors: 1659 "SYNTAX ERROR IN
// VARIABLE SPECIFICATION", 1660 "TOO MANY INDICIES IN VARIABLE
// SPECIFICATION", 1661 "NO SUCH STATE VARIABLE: " and the name, 1603
// "ILLEGAL COMBINATION" (routine QVFIND), and those of the look-ups.
void qvfind(std::string_view text, i64& pos, i64& code, i64& no_index, i64* indices, Ws w,
            Ws g);

// What the last qvfind that found an ordinary state variable read beyond
// its text. kTextOnly: nothing (a variable without indices, or a component
// index "*"); kComponent: the component named by `component`, the text it
// handed to qgscma (a variable of one component index, not relative to the
// reference states); kOther: anything else, or a kinetic variable, or an
// error. The names of one component index (N, X, MU, ...) are none of the
// kinetic identifiers, whose reading is tried first and may register one:
// for them that reading is refused by the name alone.
enum class VariableLookup { kTextOnly, kComponent, kOther };
struct LastVariableRead {
  VariableLookup lookup = VariableLookup::kOther;
  std::string component;
};
const LastVariableRead& last_variable_read();
// Position of a constituent (NAME or NAME#sublattice) in the phase's list
// of constituents; the missing-value marker and no error for "*" or a
// wildcard phase; 1661 "NO SUCH STATE VARIABLE" (routine QYPOS).
void qypos(i64& position, std::string_view text, i64 phase, i64 set, Ws w, Ws g);
// Sublattice and species of a site fraction's constituent (NAME or
// NAME#sublattice); without a sublattice the first one holding the species;
// 1661 "NO SUCH STATE VARIABLE" (routine QYNAME).
void qyname(std::string_view text, i64 phase, i64 set, i64& sublattice, i64& species, Ws w,
            Ws g);

// Appends the state variable at the position. 1661 "NO SUCH STATE
// VARIABLE" (routine QVARIW) for an unknown code; 1120 "TOO MANY VARIABLES"
// when a constituent piece would come within 32 characters of the end.
void qvariw(std::string& text, i64& pos, i64 code, const i64* indices, Ws w, Ws g);
// Appends the constituent at a position of the phase's list as its species
// name, "#" and its sublattice number.
void qyposw(std::string& text, i64 phase, i64 set, i64 position, i64& pos, Ws g);
// Appends a species name, with "#" and the sublattice unless it is 1 ("*"
// for the wildcard).
void qsitew(i64 sublattice, i64 species, std::string& text, i64& pos, Ws g);

}  // namespace vn
