// The curves of one diagram axis: a variable with wild cards becomes one
// curve per phase (and composition set) and per diffusion component, a
// table one curve per selected column, each with its axis text, and the
// whole again for every value of the plot condition; the stepping
// procedure of the condition fills each curve.
#pragma once

#include <string>
#include <vector>

#include "support/types.hpp"

namespace vn {

// What one axis collects: the values of its curves one after another, the
// point count and the 48-character text of each curve.
struct AxisCurveStore {
  static constexpr i64 kMostPoints = 20'000;
  static constexpr i64 kMostCurvesPerValue = 99;
  static constexpr i64 kMostConditionValues = 21;
  static constexpr i64 kTextChars = 48;
  std::vector<double> values = std::vector<double>(static_cast<std::size_t>(kMostPoints), 0.0);
  std::vector<i64> counts;
  std::vector<std::string> texts;
  i64 total = 0;  // points stored
  i64 curves() const { return static_cast<i64>(counts.size()); }
};

// The curves of the variable code (descriptor desc) on the axis record
// `axis` of the post workspace, from condition value progress[1] on.
// status -1: the store is full (20,000 points, or the 100th curve of one
// condition value, or a 22nd condition value). progress[0] is the last
// stepping verdict; -3 with progress[1] the value to resume from when a
// time lies after the time steps read so far. Errors (routine "PSTAXV"):
// 1000 "NO SUCH STATE VARIABLE", 1010 "NO SUCH INTEGRAL QUANTITY", 1003
// "NO SUCH VARIABLE"; those of mkstr1 and the stepping.
void pstaxv(i64& status, i64 axis, i64* progress, i64 code, const i64* desc, AxisCurveStore& store,
            Ws iw, Ws diri, Ws rez, Ws p3);

// The axis text of variable code with descriptor desc, at most `length`
// characters; slot is the state-variable table slot of a state variable.
// 1000 "NO SUCH SYMBOL" (MKSTR1) for the codes 1000 and 1014 to 1100.
void mkstr1(i64 code, i64 slot, const i64* desc, std::string& text, Ws rez, Ws diri, Ws p3,
            i64 length);

}  // namespace vn
