// The step and map axes of the current equilibrium: the axis list hung on
// the equilibrium record (word LEQ+9), its axis records, the blocks qispax
// and qaspax through which stepping, mapping and the post-processor see
// them, and one step along the first axis.
//
// Axis list at index LAX: LAX the diagram-kind code, LAX+1 the index B of
// the axis table (B+i the record of axis i, i = 1..5), LAX+2 the number of
// slots (5). Axis record at index LA: LA the condition that the axis varies
// (0 unset), LA+1 the state-variable code, LA+2 the step type (0 linear,
// -1 logarithmic), LA+3 the direction (+1, -1, -2 while a start point is
// prepared, 0 the condition inactive), LA+4 minimum, LA+5 maximum, LA+6
// increment or factor, LA+7 the current value (reals).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "support/types.hpp"
#include "zuvo/equilibrium/rova3_blocks.hpp"

namespace vn {

namespace axl {
inline constexpr i64 kDiagramKind = 0;
inline constexpr i64 kTable = 1;  // MBXPL1
inline constexpr i64 kSlots = 2;  // MBXMAX
inline constexpr i64 kMaxAxes = 5;
}  // namespace axl

namespace axw {
inline constexpr i64 kSize = 8;
inline constexpr i64 kCondition = 0;  // MAXCON
inline constexpr i64 kCode = 1;
inline constexpr i64 kStepType = 2;
inline constexpr i64 kDirection = 3;
inline constexpr i64 kMinimum = 4;    // real
inline constexpr i64 kMaximum = 5;    // real
inline constexpr i64 kIncrement = 6;  // real
inline constexpr i64 kValue = 7;      // real
inline constexpr i64 kLogarithmic = -1;
}  // namespace axw

// The set axes of the current equilibrium as qaxnum collects them: their
// number N and, for the k-th set axis (k = 1..N, in slot order), its axis
// record and its condition code. Eleven words, N first, the way the
// stepping, mapping and post-processing routines share the block.
struct QispaxBlock {
  static constexpr i64 kAxes = axl::kMaxAxes;
  i64 count = 0;
  std::array<i64, kAxes> records{};
  std::array<i64, kAxes> conditions{};
  i64& record(i64 k) { return records[static_cast<std::size_t>(k - 1)]; }
  i64& condition(i64 k) { return conditions[static_cast<std::size_t>(k - 1)]; }
};
static_assert(std::is_standard_layout_v<QispaxBlock> && sizeof(QispaxBlock) == 11 * sizeof(i64) &&
              offsetof(QispaxBlock, records) == sizeof(i64) &&
              offsetof(QispaxBlock, conditions) == 6 * sizeof(i64));
extern QispaxBlock qispax;
// The maximum, minimum and increment of the k-th set axis: fifteen reals,
// the five maxima first, then the minima, then the increments.
struct QaspaxBlock {
  static constexpr i64 kAxes = axl::kMaxAxes;
  std::array<double, kAxes> maxima{};
  std::array<double, kAxes> minima{};
  std::array<double, kAxes> increments{};
  double& maximum(i64 k) { return maxima[static_cast<std::size_t>(k - 1)]; }
  double& minimum(i64 k) { return minima[static_cast<std::size_t>(k - 1)]; }
  double& increment(i64 k) { return increments[static_cast<std::size_t>(k - 1)]; }
};
static_assert(std::is_standard_layout_v<QaspaxBlock> &&
              sizeof(QaspaxBlock) == 15 * sizeof(double) &&
              offsetof(QaspaxBlock, minima) == 5 * sizeof(double) &&
              offsetof(QaspaxBlock, increments) == 10 * sizeof(double));
extern QaspaxBlock qaspax;

// The stepping direction of the k-th set axis (0 when it has none).
inline i64& axis_direction(i64 k, Ws w) { return w[qispax.record(k) + axw::kDirection]; }

// The record of axis slot i (1 to 5) of the equilibrium, 0 when the slot
// or the axis list is missing.
i64 axis_record(i64 equilibrium, i64 slot, Ws w);

// The axis list of the equilibrium, made with five unset axis records when
// it has none yet (an error of the workspace leaves it missing).
void ensure_axis_list(i64 equilibrium, Ws w);

// Collects the set axes of the current equilibrium into qispax and qaspax
// (N = 0 and the error of iqpreq without a current equilibrium).
void qaxnum(Ws w, Ws g);
// Writes each axis's current value into its condition and activates the
// condition when the axis has a direction; a temperature or pressure axis
// also sets its potential (temperature only when positive). Stops at an
// error of qpfind.
void qaxval(Ws w, Ws g);
// The value of axis k (index into qispax) that setting the axis values
// would keep: the value its condition prescribes while that condition is
// active, else the condition's value for the current equilibrium (qcncal).
// An equilibrium that was never calculated thus keeps the user's value.
double axis_kept_value(i64 k, Ws w, Ws g);
// One step along the first axis. mode < 0 lays the next grid value from
// the current value, 0 keeps it (both a small start step), > 0 a regular
// step. Returns mode 0 and the step (increment or factor) taken, or mode 1
// and step 0 when the axis limit is reached.
void qaxstp(i64& mode, double& step, Ws w, Ws g);
// Called after each step with the step taken; does nothing.
void qextra(double step, Ws w, Ws g);
// Most steps an axis range may take at its increment: a STEP or MAP over
// more would not end in a time a user can wait for.
inline constexpr double kMostAxisSteps = 1000000.0;
// Highest temperature an axis may reach, in kelvin.
inline constexpr double kHighestAxisTemperature = 100000.0;
// False, with error 1616 for `routine`, for an axis that no STEP or MAP
// can follow: a temperature axis (state-variable code 1) whose minimum is
// 0 K or below or whose maximum lies above kHighestAxisTemperature, or an
// increment that divides the range into more than kMostAxisSteps steps
// (counted in factors for a logarithmic axis with a positive minimum).
bool axis_range_sound(i64 code, double minimum, double maximum, double increment, bool logarithmic,
                      std::string_view routine);
// The same test of the first set axis of the current equilibrium (qispax
// current); true when there is none.
bool step_axis_sound(Ws w, std::string_view routine);
// The next grid value that qaxstp carries from call to call.
double axis_next_grid_value();
// Puts the carried grid value back to 0 (as at load).
void reset_axis_grid_value();

}  // namespace vn
