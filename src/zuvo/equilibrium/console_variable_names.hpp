// State-variable names with a dot derivative, as SHOW_VALUE and other
// modules give them.
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// Reads a state variable that may be a dot derivative x.y (HM.T,
// X(LIQUID,C).W(C), G.2*X(CR)-X(NI)) from the position (from 1, moved
// behind the numerator): the numerator's code and four index words, and
// the denominator as condition terms: their number (0 without a
// denominator, at most 20), their common code, four index words and a
// factor per term. A denominator that does not read as terms of one state
// variable is no denominator: the whole text is then read as one state
// variable. Errors of the state-variable parser.
void qfvarn(std::string_view text, i64& pos, i64& code, i64* indices, i64& terms, i64& term_code,
            i64* term_indices, double* factors, Ws w, Ws g);

}  // namespace vn
