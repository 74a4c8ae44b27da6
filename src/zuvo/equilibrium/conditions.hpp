// Conditions of the current equilibrium: a sum of factor times state
// variable (one code, each term its four index words) equal to a value.
// Condition records (11 words) hang on equilibrium word 20 in order of
// creation, their terms (6 words) on word 4; removed conditions (NONE) keep
// their record and number.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// A condition on T or P whose value is smaller in size than this is handed
// to the Gibbs energy system as 0.
inline constexpr double kSmallestConditionValue = 1.0e-35;

// Sets a condition of the current equilibrium. terms: the number of terms,
// negative when the condition must exist already and is only changed;
// indices: four words per term; factors: one per term. value_source 0: the
// value is given; above 0: a symbol record whose value it is; below 0: the
// condition is removed (NONE). uncertainty_source 0: given; above 0: a
// symbol record; below 0: none. relative 1: the uncertainty is relative.
// Errors 1672 "SYNTAX ERROR" (no term or a zero factor) and "NO SUCH
// CONDITION" (routine QSCOND). Nothing is done while an error is pending.
void qscond(i64 terms, i64 code, const i64* indices, const double* factors, double value,
            double uncertainty, i64 value_source, i64 uncertainty_source, i64 relative, Ws w,
            Ws g);
// Stores the value part of an existing condition record; a condition on T
// or P is applied to its potential and handed to the Gibbs energy system.
void qvacon(i64 record, double value, double uncertainty, i64 value_source,
            i64 uncertainty_source, i64 relative, Ws w, Ws g);
// Creates an active condition record with its terms at the end of the
// current equilibrium's list.
void qcrcnd(i64 terms, i64 code, const i64* indices, const double* factors, Ws w, Ws g);
// Builds a condition-shaped record with its terms behind the link word
// (whose word receives its location); word 1 is the current equilibrium's
// condition count.
void qcrlex(i64 link, i64 terms, i64 code, const i64* indices, const double* factors, Ws w);
// The condition record with this code and these terms in this order, 0
// when there is none (removed conditions are found too).
i64 iqfcon(i64 terms, i64 code, const i64* indices, const double* factors, Ws w, Ws g);
// Appends the condition as text ("2*X(FE)+X(CR)=0.5", "X(CR)=0.1:5%");
// with_value 0 writes only the left-hand side.
void qwcond(i64 with_value, i64& pos, std::string& text, i64 record, Ws w, Ws g);
// Appends a state variable and, when the denominator record is not 0, "."
// and its terms (a dot derivative such as HM.T).
void qwvarn(std::string& text, i64& pos, i64 denominator, i64 code, const i64* indices, Ws w,
            Ws g);
// Number of active conditions of the current equilibrium.
void qgcdn(i64& count, Ws w, Ws g);
// The n-th active condition of the current equilibrium; 1603 "NO SUCH
// CONDITION" (routine QCFIND) when there are fewer.
void qcfind(i64& record, i64 n, Ws w);

}  // namespace vn
