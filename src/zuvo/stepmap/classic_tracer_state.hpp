// The saved state of the classic tracer, the state of one call and the
// places its control flow moves between; shared by the tracer and its
// recovery.
//
// The classic tracer runs in the labelled-place form of the line tracers
// (line_tracer.hpp) and shares their node list, point iteration and
// preparation, axes and output unit. Five steps are its own, as what it
// stores and prints must not change; against the line tracers' ones:
// - step: qbxstp from factor 0.3, may swap a tie-line's ends; the probe point is not stored
// - step control: a reduction factor that shrinks, reversal, axis switch; 8 failures end the line
// - phase change: decided by the point count, then qbscs and qbnps, not qtipnps's composition tests
// - node exit: qbnps, its global test by qbscme, codes 1-5; a known node's exit matched by phase
// - line end: 1100 points or qbxstp's limit, " CALCULATED n EQUILIBRIA"; iteration limits restored
#pragma once

#include <array>
#include <string>

#include "support/types.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/classic_tracer.hpp"
#include "zuvo/stepmap/map_session_conditions.hpp"

namespace vn {

enum class Cl {
  NextLine,      // end the line in hand, take the next start point
  LoadStart,     // load the last start point
  PointLoop,     // set up and calculate the point at the axis values
  Calculate,     // calculate the point at the axes as they are set
  Judge,         // look at NEW and GONE after a calculation
  Accept,        // take the point
  Step,          // step to the next point
  PhaseChange,   // the phase set changed
  NodeDecision,  // node, or a check of composition sets
  Node,          // call the node-point routine
  Continue,      // continue from a node
  Failed,        // the calculation failed
  Ladder,        // count one more failure
  Reverse,       // go back along the line
  Switch,        // another axis or the other side of the tie-line
  Reduce,        // a shorter step
  FinalSearch,   // look for a phase that ends the line
  Spinodal,      // a phase sits inside a spinodal
  NewSet,        // stop for a new composition set
  Finish,        // end of the map
  Return,        // leave the call
};

// Kept from call to call of one map (and across maps where noted).
struct ClassicTracerState {
  i64 lokce = 0;
  i64 lokce2 = 0;
  i64 maxit = 0;
  i64 minit = 0;
  i64 mcsph = 5;
  i64 mda = 0;
  i64 ncav = 0;
  i64 kvar = -1;
  i64 nomore = 0;
  bool stability_check = false;
  i64 nphsus = 0;
  std::array<i64, kPutAsideRecords> iphsus{};
  std::array<i64, kPhaseListWords> lpr{};
  i64 k = 1;  // stepping axis
  i64 d = 1;  // line direction
  i64 h = -1; // record held at zero amount at the line start
  std::array<double, axl::kMaxAxes> cxval{};
  std::array<double, axl::kMaxAxes> dxval{};
  std::array<double, axl::kMaxAxes> bxval{};
  std::array<double, axl::kMaxAxes> exval{};
  // The user's conditions at the start of the map, put back at its end.
  MapSessionConditions session;
  void reset() { *this = ClassicTracerState{}; }
};
ClassicTracerState& classic_tracer_state();

// Kept by the node-point routine from call to call and from one map to
// the next: the axis values on entry, the phase last accepted by the
// global test, the axis value of the last node stored as a line point,
// and the count of too long jumps along the line (cleared when a node of
// an appearing phase is computed).
struct ClassicNodeState {
  std::array<double, axl::kMaxAxes> axsav{};
  i64 iokph = 0;
  double alast = 0.0;
  i64 jump = 0;
};
ClassicNodeState& classic_node_state();

// One call of the tracer.
struct ClRun {
  ClassicTracerState& s;
  i64& irc;
  double* cav;
  i64* npr;
  Ws store;
  Ws w;
  Ws g;
  // Line state.
  double dx = 0.0;
  double f = 0.3;
  i64 m = 1;
  i64 z = -1;
  i64 srec = -1;
  i64 p0 = 0;
  i64 nw = 0;    // NEW
  i64 gone = 0;  // GONE
  i64 nsteplast = 0;
  bool code4 = false;
  bool retraced = false;
  bool stab_this = false;
  i64 qbscs_times = 0;
  i64 node_sign = 1;  // -1 after the spinodal route
  // Recovery state of one point.
  i64 nf = 0;
  i64 it = 0;
  i64 n1614 = 0;
  i64 e = 0;
  i64 a = 0;
  i64 v = 1;
  i64 swap = 0;
  bool scanned = false;
  bool zero_flag = false;
  bool toggle = false;
  double r = 0.1;
  i64 sp = 0;  // record inside a spinodal
  void clear_recovery() {
    nf = it = n1614 = e = a = 0;
    v = 1;
    swap = 0;
    scanned = zero_flag = toggle = false;
    qbscs_times = 0;
  }
};

// Shared by the tracer and its recovery.
i64 cl_axes();
i64 cl_axis(i64 i);
double cl_value(i64 i, Ws w);
void cl_set_value(i64 i, double v, Ws w);
bool cl_linear(i64 i, Ws w);
// Status and amount of a phase record of the current equilibrium.
inline i64 cl_status(i64 l, Ws w) { return w[l + zpw::kStatus]; }
inline void cl_set_status(i64 l, i64 st, Ws w) { w[l + zpw::kStatus] = st; }
// Sets the amount and clears its change.
inline void cl_set_amount(i64 l, double a, Ws w) {
  storr(l + zpw::kAmount, w, a);
  storr(l + zpw::kAmountChange, w, 0.0);
}
// The first phase record of the tracer's equilibrium.
inline i64 cl_first_phase(ClRun& r) { return r.w[r.s.lokce + eqw::kPhases]; }
// The value of axis i evaluated into its record; false with the error set.
bool cl_evaluate_axis(i64 i, Ws w, Ws g);
bool cl_evaluate_axis(i64 i, ClRun& r);
// The name of the phase of record rec (composition set 1), trimmed.
std::string cl_phase_name(i64 rec, Ws w, Ws g);
// Writes " *** SORRY CANNOT CONTINUE *** " with the code, also to the host;
// report_error first reports a pending error once. The error is cleared.
void cl_report(i64 code, bool report_error);
// The iteration of one point from a cleared count: true when it converged.
bool cl_calculate(ClRun& r);
// Reloads the last point of the current store block and puts the records
// of IPHSUS aside again; false without a point.
bool cl_reload_last(ClRun& r);
// Reloads the start point (P0 takes the record stored with it) and finds
// the stepping axis again; false with the error of qstloa set.
bool cl_reload_start(ClRun& r);
// The last axis with a direction becomes k (k with +1 when none).
void cl_find_axis(ClRun& r);
// qaxval, qtpini of equilibrium leq, qnewva, qiniid when asked, qcomix:
// a point set up for its calculation; false with the error set.
bool cl_prepare(i64 leq, bool with_iniid, Ws w, Ws g);
// The same for the tracer's equilibrium.
bool cl_prepare(ClRun& r, bool with_iniid);
// Adds the record to IPHSUS after compacting it (never past its end).
void cl_put_aside(ClRun& r, i64 rec);

// Most phase records of the stable set kept between the start points of
// one search.
inline constexpr i64 kStartPointPhases = 40;
// The phase records of positive status of the current equilibrium in
// chain order, as many as the list holds; their number.
i64 cl_positive_records(std::array<i64, kStartPointPhases>& list, Ws w);

// The saved values of the node-point routine back to those at load.
void reset_classic_nodes();
// The saved values of the start-point routine back to those at load.
void reset_classic_start_points();

// Recovery places.
Cl cl_failed(ClRun& r);
Cl cl_ladder(ClRun& r);
Cl cl_reverse(ClRun& r);
Cl cl_switch(ClRun& r);
Cl cl_reduce(ClRun& r);
Cl cl_final_search(ClRun& r);
Cl cl_spinodal(ClRun& r);
Cl cl_new_set(ClRun& r);
Cl cl_node_code3(ClRun& r);

}  // namespace vn
