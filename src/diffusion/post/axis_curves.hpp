// The curves of one diagram axis: a variable with wild cards becomes one
// curve per phase (and composition set) and per diffusion component, a
// table one curve per selected column, each with its axis text, and the
// whole again for every value of the plot condition; the stepping
// procedure of the condition fills each curve.
#pragma once

#include <string>

#include "support/types.hpp"

namespace vn {

// Where one axis of one stored time step puts its curves: curve c (one
// per condition value handled) holds one block of its points per
// wild-card member (a phase and composition set, a component, a table
// column), block after block; the values follow the `total` already
// stored in the axis's value area.
struct AxisCurveStore {
  static constexpr i64 kMostPoints = 20'000;
  static constexpr i64 kMostBlocks = 100;
  // Condition values of one diagram (indices 0 to 20), and so the
  // curves of one stored time step.
  static constexpr i64 kMostCurves = 21;
  static constexpr i64 kTextChars = 48;
  double* values;        // the axis's value area, value j at values[j - 1]
  i64* curve_points;     // points of curve c at curve_points[c - 1]
  i64& blocks;           // blocks of each curve
  i64& total;            // values stored in the area
  std::string* labels;   // text of block k at labels[k - 1]
};

// The curves of the variable code (descriptor desc) on the axis record
// `axis` of the post workspace, from condition value progress[1] on;
// progress[1] counts the values handled. status -1: the store is full
// (20,000 values, a 100th block, or a condition value after the 21st:
// progress[1] is then kMostCurves). progress[0] is the last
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
