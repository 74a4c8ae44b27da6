// Parameter names IDENT(PHASE,CONST:CONST;DEGREE): written from their parts
// (with the element reference part that follows an end-member G parameter
// in listings), read back into their parts, compact multipliers, and a
// pattern search that passes over quoted text.
//
// The parts: the identifier (G, L, TC ...), the phase, one end-member
// constituent per sublattice ("*" for any), the interacting constituents
// each with its sublattice, and the degree 0-9 (one digit). Texts are
// written or read from a 1-based position that moves along the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/types.hpp"

namespace vn {

// Writes PHASE,names... (end-member name of every sublattice, each followed
// by the interacting constituents of that sublattice, sublattices separated
// by ":") into text at the 1-based position pos and moves pos past it.
// Error 1109 "OVERFLOW IN STRING" when the text is too short.
void gsckk(std::string& text, i64& pos, std::string_view phase, i64 n, const std::string* names,
           i64 m, const i64* sublattices, const std::string* interacting);
// Writes IDENT(PHASE,...;D) at pos and moves pos past it.
void gscpn(std::string& text, i64& pos, std::string_view ident, std::string_view phase, i64 n,
           const std::string* names, i64 m, const i64* sublattices, const std::string* interacting,
           i64 degree);
// As gscpn; for an end-member G parameter without wildcards the element
// reference part follows: for every element of the end member "-", its
// amount (gzmpl, width 10) and G(REFPHASE,EL;0) with the element's
// reference symbol and phase. Elements follow in the order in which the
// end member first names them. Error 1155 "IONIC LIQUID PARAMETER ERROR"
// for a charged lone constituent of an ionic liquid.
void gscrn(std::string& text, i64& pos, std::string_view ident, std::string_view phase, i64 n,
           const std::string* names, i64 m, const i64* sublattices, const std::string* interacting,
           i64 degree, Ws w);
// Writes the multiplier x compactly at pos in a field of width w: nothing
// for 1, a whole number as " N " (one blank on each side), otherwise the
// number without trailing zeros followed by one blank. Error 1104 "TOO
// SMALL FORMAT" when the number needs more than w digits (or is not
// finite), 1109 "OVERFLOW IN STRING" when the text is too short.
void gzmpl(std::string& text, i64& pos, i64 width, double x);

// Reads a parameter name from pos: identifier (upper case, the caller's
// length; 8 when empty), phase (the caller's length; 24 when empty), n
// end-member names in names[0..n-1], m interacting constituents in
// sublattices[0..m-1] and interacting[0..m-1], and the degree (0 when no
// ";" is given). The vectors are enlarged where needed; names come back at
// least 24 characters wide and never cut. pos ends behind the ")".
// Errors (routine GSDPN): 1108 "EMPTY STRING", 1107 "MISSING ( IN
// PARAMETER NAME", 1106 "NO DIGIT AFTER ;" / "MISSING ) IN PARAMETER
// NAME"; those of gsdkk and of the identifier check are passed up.
void gsdpn(std::string_view text, i64& pos, std::string& identifier, std::string& phase, i64& n,
           std::vector<std::string>& names, i64& m, std::vector<i64>& sublattices,
           std::vector<std::string>& interacting, i64& degree);
// The console's reader of a parameter name (parameter_name_questions.cpp):
// asks "PARAMETER: " and decodes the whole name (gsdpn); pos (question rule:
// the last character consumed) is left on the name's ")". A name that does
// not decode gives "*** ERROR, PLEASE RE-ENTER EACH PART SEPARATELY" and the
// part questions (IDENTIFIER, PHASE NAME, the constituents of each
// sublattice, their interacting constituents, and DEGREE when there is an
// interaction), whose defaults are the values of the outputs on entry.
// Errors: those of the questions and of the phase look-up (written at once);
// 1000 "TOO MANY INTERACTING CONSTITUENTS" (routine GSINPN) beyond 10; 1545
// "ILLEGAL PARAMETER" (GSINPN) for an interaction in the first sublattice of
// an ionic liquid whose second-sublattice constituents in the name are all
// neutral.
void gsinpn(std::string& text, i64& pos, std::string& identifier, std::string& phase, i64& n,
            std::vector<std::string>& names, i64& m, std::vector<i64>& sublattices,
            std::vector<std::string>& interacting, i64& degree, Ws w);

// The parts of a decoded parameter name, as gsinpn and the parameter
// look-ups (gsphp1, gsphpd) pass them one by one: identifier (8 characters),
// phase (24), the n end-member names, the m interacting constituents with
// their sublattices, and the degree.
struct ParameterName {
  std::string identifier = std::string(8, ' ');
  std::string phase = std::string(24, ' ');
  i64 n = 0;
  std::vector<std::string> names;
  i64 m = 0;
  std::vector<i64> sublattices;
  std::vector<std::string> interacting;
  i64 degree = 0;
};
// gsinpn into the parts of p (its values on entry are the questions'
// defaults).
void gsinpn(std::string& text, i64& pos, ParameterName& p, Ws w);
// Reads PHASE,CONST:CONST from pos up to the ";" or ")" that ends it (pos
// left on that character). A "-" in a phase name becomes "_" unless the
// name holds "&". Errors (routine GSDKK): 1108 "EMPTY STRING", 1105
// "SPECIES NAME MISSING IN COMPONENT ARRAY".
void gsdkk(std::string_view text, i64& pos, std::string& phase, i64& n,
           std::vector<std::string>& names, i64& m, std::vector<i64>& sublattices,
           std::vector<std::string>& interacting);
// 1-based position of the first occurrence of pattern in text that is not
// inside single quotes; 0 when there is none. An unclosed quote before the
// match: error 1103 "ODD NUMBERS OF QUOTES" and 0.
i64 jndex(std::string_view text, std::string_view pattern);

}  // namespace vn
