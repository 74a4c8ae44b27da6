// The programming interface's entries for the steps of the first-derivative
// evaluation of one phase (gzqall2): the parameter sum, the ideal and the
// polymer entropy, one end-member parameter, the magnetic contribution and
// one TP-function. Each takes the arguments of the engine routine it
// stands for and hands them to it, so that its results are the engine's
// (values, the first derivatives with respect to the constituent fractions
// and, where the engine forms them, the temperature and pressure
// derivatives); errors carry the name of the entry as a program knows it.
#pragma once

#include "support/types.hpp"

namespace vn {

// The parameter lokpr of the interaction node in gsq8 into gsq4 (gsqcl);
// errors under routine "GSQCL2".
void gsqcl2(i64& lokpr, i64& iptype, i64& iflag, Ws w);
// Ideal configurational entropy of set ics of phase record lokph (gsqent).
void gsqent2(i64 lokph, i64 ics, Ws w);
// Polymer entropy (gzpent): vv the segment sizes, vsum their weighted sum;
// errors under routine "GZPENT".
void gzpent2(i64 lokph, i64 ics, i64 model, double* vv, double& vsum, Ws w);
// One end-member parameter into gsq4: types 1 to 10 evaluated (a G
// parameter divided by T), type 11 handed back negated and not evaluated,
// any other type 1146 "ILLEGAL PROPERTY TYPE" (routine "GSQCG").
void gsqcg2(i64 lokpr, i64& iptype, Ws w);
// The magnetic contribution of record lad (gsqmgn).
void gsqmgn2(i64 lad, Ws w);
// TP-function record func at tp (T, P) into out[0..5] (gzefun); errors
// under routine "GZEFUN".
void gzefun2(i64 func, i64 stamp, i64 control, const double* tp, double* out, Ws w);

}  // namespace vn
