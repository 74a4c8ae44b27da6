// State-variable names with a dot derivative, as SHOW_VALUE and other
// modules give them.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Parses a state variable that may be a dot derivative x.y (HM.T,
// X(LIQUID,C).W(C), G.2*X(CR)-X(NI)): the numerator's code and four index
// words, and the denominator as condition terms: their number (0 without a
// denominator, at most 20), their common code, four index words and a
// factor per term. Errors of the state-variable parser, and 1659 "SYNTAX
// ERROR IN VARIABLE SPECIFICATION" (routine "QFVARN") for text left over,
// a bad factor, terms of different variables or more than 20 terms.
void qfvarn(std::string_view text, i64& code, i64* indices, i64& terms, i64& term_code,
            i64* term_indices, double* factors, Ws w, Ws g);

}  // namespace vn
