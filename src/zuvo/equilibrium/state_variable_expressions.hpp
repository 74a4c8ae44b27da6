// State-variable expressions: a linear combination of state variables of
// one kind, such as X(LIQ,CR)-X(FCC,CR), 2*N(FE)+N(CR) or -MU(C), read into
// a term count, the common code, four index words and a factor per term.
// Used for conditions, axes, symbols and experiments.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Reads one state variable from the position (1-based, the first character
// to read) of the text: its code and four index words. The item runs up to
// the next blank; a ")" standing after blanks behind it is taken into it.
// The position ends behind the state variable (behind the whole answer
// when it had to be asked for).
void qbidsv(std::string& text, i64& pos, i64& code, i64* indices, Ws w, Ws g);

// Reads the expression from the first character of the text up to its end
// or up to an "=" (not read). Each term is an optional factor (2, 2*, -, +)
// and a state variable. When the text is exhausted where a factor or a
// state variable is due, "Factor: " (default 1) and "State variable: " are
// asked; the typed line then becomes the text. Outputs: nterms, code,
// indices (four words a term) and factors, the arrays holding
// kMaxConditionTerms terms. Errors (code 1, no routine name): "ILLEGAL
// STATE VARIABLE" (a variable that may not stand in a condition), "ONE TYPE
// OF STATE VARIABLE ONLY!", "MISSING + OR - BETWEEN TERMS OR = LAST", "TOO
// MANY TERMS IN STATE VARIABLE EXPRESSION" (more than the arrays hold), and
// those of the state-variable parser. After an error the outputs hold the
// terms read before the failing one.
void qbdsv(std::string& text, i64& nterms, i64& code, i64* indices, double* factors, Ws w,
           Ws g);
// As qbdsv, accepting every state variable.
void qbdsvx(std::string& text, i64& nterms, i64& code, i64* indices, double* factors, Ws w,
            Ws g);
// True when the code may not stand in a condition: it is marked negative
// in the name table or is not in it at all. The indices are not looked at.
bool qbbvas(i64 code, const i64* indices);

}  // namespace vn
