// Small routines that the mapping tracers share to judge a point and move
// along a line: where the point lies against the axis box, how curved the
// line is, which axis to step, the step itself and its direction, the
// phase most willing to appear, and bookkeeping of phase marks and amounts.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "support/types.hpp"
#include "zuvo/stepmap/axes.hpp"

namespace vn {

// Return codes between these routines and the tracers.
namespace tracer_code {
inline constexpr i64 kNothing = 0;
inline constexpr i64 kAgain = 400;
inline constexpr i64 kGiveUp = 500;
inline constexpr i64 kBehind = 660;
inline constexpr i64 kStartPhase = 700;
inline constexpr i64 kNoMove = 800;
}  // namespace tracer_code

// iaxl := 0 when the current point lies inside the axis box, else the
// number of an axis whose limit it passed, or N+1 when the straight line
// through a two-phase tie-line misses the box of two composition axes.
// More than 5 phases in the line's phase set give error 99998 (routine
// "QAXLIM") and iaxl := the composition axis, which ends the line.
void qaxlim(i64& iaxl, Ws w, Ws g);

// The most phases in a line's phase set whose composition axes the
// axis-box test judges.
inline constexpr std::size_t kTieLinePhases = 5;

// The value of each composition axis in each phase of the line's phase
// set alone (every other phase of the set at zero amount), as the axis-box
// test worked them out at one point. They hold for the phase set and the
// amounts they were taken with, and only while nothing else of the point
// changes: the tie-line tracer keeps them from its axis-box test to the
// fraction-end test of the same point.
struct AxisValuesInPhases {
  std::vector<i64> phases;
  std::vector<double> amounts;
  std::array<std::array<double, kTieLinePhases>, axl::kMaxAxes> value{};
  std::array<bool, axl::kMaxAxes> known{};
  // Whether axis k (from 1) has its values for this phase set and these
  // amounts.
  bool holds(i64 k, const std::vector<i64>& set, const std::vector<double>& now) const;
};

// qaxlim that also keeps, in `found`, the values of the composition axes it
// worked out for every phase of the set.
void qaxlim(i64& iaxl, AxisValuesInPhases& found, Ws w, Ws g);
// The number of a mole- or mass-fraction axis at whose end 0 or 1 every
// phase of the line's phase set (two or more) lies within kFractionEndGap,
// else 0. Such a tie-line has run past the transition of a pure element:
// its phases sit at the fraction floor and are no equilibrium of the
// binary. The values of an axis come from `found` when it holds them for
// the present set and amounts, else they are evaluated. Errors of the
// evaluation are left set.
inline constexpr double kFractionEndGap = 1e-9;
i64 tie_line_at_fraction_end(const AxisValuesInPhases& found, Ws w, Ws g);
// fr := the curvature ratio (1.0 when there is nothing to say) of the last
// three points a, b, c; newax := 0 or the axis to switch to.
void qaxrad(double& fr, i64& newax, i64 npts, i64 iax, double fact, const double* a, const double* b,
            const double* c, Ws w, Ws g);
// The radius of the circle through three points (10 for three points on
// one straight line).
void radio3(double& r, double x1, double y1, double x2, double y2, double x3, double y3);
// iaxn := the proposed step axis, negative when the step axis did not move
// by its step; dxmax := the largest move of any axis in increments.
void qaxch(i64& iaxn, double& dxmax, i64 npts, i64 iax, double step, const double* a,
           const double* b, const double* unused, Ws w, Ws g);
// Gives every phase of the line's phase set the same number of atoms.
void qsetamount(Ws w, Ws g);
// The axis a line from a start point steps along: from a node (lstart 1 or
// more) the temperature axis when there is one, upwards unless it has a
// direction; otherwise the first axis with a direction. Every other axis
// loses its direction. 0 when no axis has one.
i64 start_step_axis(i64 lstart, Ws w);
// Sets every mark -5 of the current equilibrium back to 0.
void qmjrph(Ws w);
// iph := the entered phase record with the largest driving force, 0 when
// none reaches 1e-11.
void qmpwldf(i64& iph, Ws w, Ws g);
// nw := the number of words from word 1 that a full copy of the workspace
// must hold.
void qlastused(i64& nw, Ws w);
// The used words of the workspace (word 1 to qlastused's last), to be put
// back later with put_back_used_words.
std::vector<i64> used_words_copy(Ws w);
void put_back_used_words(const std::vector<i64>& copy, Ws w);
// found := 1 when the phase and composition set named by qbpp has a phase
// record with a positive mark, else 0.
void qmjphpresent(i64& found, Ws w);
// Most site fractions of one composition set that qmjswitch exchanges.
inline constexpr i64 kSwitchFractions = 2000;
// Exchanges the constitutions of records l1 and l2 when they are two
// composition sets of one phase (else nothing). A set of more than 2000
// site fractions gives error 1676 (routine "QMJSWI").
void qmjswitch(i64 l1, i64 l2, Ws w, Ws g);
// Direction and factor for a new step axis; code := 800 when the axis did
// not move and no direction can be given.
void qmjsnd(i64& code, i64 iax, const double* a, const double* b, i64& idir, double& fact,
            i64 npts, Ws w);
// The next step on the step axis: step := the step, a[iax-1] moved by it
// and applied to every axis; code := 500 when a fraction axis leaves 0..1.
void qmbtipnav(i64& code, double& step, i64 npts, i64 iax, double fact, i64 idir, double* a, Ws w,
               Ws g);

}  // namespace vn
