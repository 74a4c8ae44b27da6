// VODIZAZ: the on-line output of a classic simulation. While it is on,
// every accepted time step writes one console line with the values of a
// post-processor symbol at a chosen plot condition (a distance or an
// interface).
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// 1 while the output is on, otherwise 0.
struct Camp00Block {
  i64 on = 0;
};
extern Camp00Block camp00;
// Word 1 the code of the quantity (-1 when none is set), words 2-13 its
// descriptor, 14 the axis record holding it, 15 the plot-condition record.
struct Camp01Block : WordBlock<15> {
  Camp01Block() { w[0] = -1; }
};
extern Camp01Block camp01;
namespace camp {
inline constexpr i64 kCode = 1;
inline constexpr i64 kDescriptor = 1;  // descriptor word k at kDescriptor + k
inline constexpr i64 kAxis = 14;
inline constexpr i64 kCondition = 15;
}  // namespace camp

// Reads "switch condition quantity" from text at pos and switches the
// output: 0 off; 1 on with the condition GD value, LD(region) value or
// INTERFACE region location, and a symbol of the post-processor as the
// quantity. The output is off first and stays off on any failure (error
// 100 "ILLEGAL VODIZAZ COMMAND" or "ILLEGAL VODIZAZ CONDITION" from
// "CMPPRS", and the errors of the condition and axis parsers). Without the
// post-processor's records in diri: error "CMPPRS: LXD=0".
void cmpprs(std::string& text, i64& pos, Ws diri, Ws iw, Ws rez, Ws p3);

// The values of the quantity of camp01 (one, or one per selected member of
// a table) at the current plot condition, appended to values from
// count on (count grows by their number, at most `room` in all); false
// with the error set when one cannot be had. Errors (routine "CMPAXV"):
// 1000 "NO SUCH STATE VARIABLE", 1003 "NO SUCH VARIABLE", 1010 "NO SUCH
// INTEGRAL QUANTITY", 100 "TOO MANY VALUES".
bool cmpaxv(i64 axis, const Camp01Block& quantity, double* values, i64& count, i64 room, Ws iw,
            Ws diri, Ws rez, Ws p3);

}  // namespace vn
