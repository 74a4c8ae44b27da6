// Small scanners of command-line texts used by the equilibrium module:
// blanks, single characters, words up to a state-variable delimiter, and
// references to equilibria (a number or NEXT, PREVIOUS, FIRST, LAST,
// CURRENT).
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Moves the position (from 1) over blanks; 1 when the text is passed, else 0.
i64 inskip(i64& pos, std::string_view text);
// Finds the character from the position on: true with the position just
// past it; false with the position past the end.
bool infind(i64& pos, std::string_view text, char c);
// Reads the word from the position up to the next delimiter of qdel1 (cut
// to the word's length), leaving the position at the delimiter. 1666 "WRONG
// TYPE OF CONTINUATION ON NEXT LINE" (routine QNFIND) when the text is
// exhausted or no delimiter follows the word.
void qnfind(i64& pos, std::string_view text, std::string& word);
// An equilibrium reference: kind 0 and the number, or kind 1 NEXT, 2
// PREVIOUS, 3 FIRST, 4 LAST, 5 CURRENT (also a blank word). 1616 "SYNTAX
// ERROR" (routine QFILAS) otherwise.
void qfilas(std::string_view text, i64& pos, i64& kind, i64& number);
// The number of the equilibrium the kind names (the current one's when
// there is none such).
void qfnoeq(i64 kind, i64& number, Ws w);

}  // namespace vn
