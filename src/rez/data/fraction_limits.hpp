// Element fraction limits of a phase: for chosen elements a lower and an
// upper bound on the element's fraction in the phase, kept as an addition
// record of the phase and read by the global minimisation when it builds its
// grid of phase constitutions.
//
// Fraction-limits addition record (3n + 3 words for n elements, 1 <= n <=
// 20), linked into the phase's addition chain (phase word 11): 0 the next
// addition record, 1 the addition type 6, 2 n, then for element i words
// 3 + 3(i - 1) the element index, 4 + 3(i - 1) the lower limit times 1000
// and 5 + 3(i - 1) the upper limit times 1000, both rounded to integers.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Addition type of a fraction-limits record, and the most elements one
// record holds.
inline constexpr i64 kFractionLimitsAddition = 6;
inline constexpr i64 kMaxFractionLimitElements = 20;
// Word numbers of the fraction-limits record, as laid out above (word 1 is
// the addition type, addw::kType): the number of elements, the first word
// of their triples, and the element index, lower and upper limit of element
// i (0 to n - 1).
namespace fraclimw {
inline constexpr i64 kCount = 2;
inline constexpr i64 kTriples = 3;
constexpr i64 element(i64 i) { return kTriples + 3 * i; }
constexpr i64 lower(i64 i) { return kTriples + 1 + 3 * i; }
constexpr i64 upper(i64 i) { return kTriples + 2 + 3 * i; }
}  // namespace fraclimw

// Asks for elements and their fraction limits ("Element:", "Low fraction
// limit:", "High fraction limit:"; the answers are read from the command
// line from position pos on, see the question engine) until a blank element
// name or the 20th element, and builds the addition record. record := its
// pointer; when no known element was given no record is taken and record
// keeps its value. The caller links the record into the phase's chain.
void gsscl(std::string& line, i64& pos, i64& record, Ws w);

// The limits of the first fraction-limits record of the phase (index):
// n elements, their indices, lower and upper limits (callers provide 20
// places each). n := 0 when the phase has no such record.
void gsecl(i64 phase, i64& n, i64* elements, double* lower, double* upper, Ws w);

}  // namespace vn
