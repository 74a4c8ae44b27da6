// State-variable names of the equilibrium console, as other modules parse
// them. Minimal form until the equilibrium console is part of the build:
// the plain variables T, P and N, and a variable with its arguments in
// parentheses (such as X(FCC_A1,FE) or Y(BCC_B2#1,FE)).
#pragma once

#include <string_view>

#include "support/types.hpp"

namespace vn {

// State-variable codes of the minimal form.
namespace qbid_code {
inline constexpr i64 kTemperature = 1;
inline constexpr i64 kPressure = 2;
inline constexpr i64 kAmount = 3;
inline constexpr i64 kWithArguments = 4;
}  // namespace qbid_code

// Parses the name at pos: code and 12 indices (out). A name that is no
// state variable: error 1002 "NO SUCH VARIABLE/SYMBOL DEFINED" (routine
// "QBIDSV").
void qbidsv(std::string_view name, i64& pos, i64& code, i64* indices, Ws rova3, Ws rez);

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
