// The saved state of a line tracer of MAP (the tie-line and the isopleth
// tracer) and the places its control flow moves between. The state lives
// as long as the library and carries over from one call of a MAP to the
// next; each tracer adds what only it keeps.
#pragma once

#include <array>
#include <vector>

#include "support/types.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/stepmap/axes.hpp"
#include "zuvo/stepmap/tracer_measures.hpp"

namespace vn {

// Where the tracer goes next.
enum class LineLabel {
  Attempt,      // load the start point and begin a line
  StepLoop,     // calculate and judge the current step
  Accept,       // take the point and grow the factor
  AxisChange,   // the line turned: step another axis
  NextStep,     // move the step axis
  Rejected,     // halve the factor
  Failed,       // the calculation failed
  Retry,        // step again from the last point
  Switch,       // change the step axis at the last point
  NoPoint,      // no point after a switch
  GiveUp,       // end the line at its last good point
  DeleteStart,  // delete the start point of the attempt
  NextStart,    // load the next start point and return
  Finish,       // end the MAP
  NewSets,      // global test: new composition sets needed
  NotGlobal,    // global test: the point is not the global equilibrium
  Behind,       // the new phase (or the node) lies behind the last point
  PhaseSearch,  // no step from the start point: try every entered phase
  Return,       // leave the call
};

// Sizes of the tracer's arrays.
inline constexpr i64 kTracerLinePoints = 1000;

struct LineTracerState {
  // Kept from call to call.
  i64 mdebug = 0;
  i64 noeq = 0;
  std::array<double, axl::kMaxAxes> axval{};
  std::array<double, axl::kMaxAxes> bxval{};
  std::array<double, axl::kMaxAxes> cxval{};
  std::array<std::array<double, 2>, kTracerLinePoints> eqv{};
  std::array<double, kTracerMaxValues> x{};
  std::array<double, kTracerMaxValues> xsave{};
  std::array<i64, kTracerMaxPhases> listph{};
  i64 nx = 0;
  i64 nph = 0;
  // Site fractions of the watched phase, sized by the phase.
  std::vector<double> newyy;
  // The global tests' new-phase list (the record a test names).
  NewPhaseList newphl;

  // One call.
  i64 line = 1;
  i64 attempts = 0;
  i64 lwatch = 0;
  i64 iaxold = 0;
  i64 last_repair = 0;
  // Calls of the MAP under way (bounded, so that a start point that keeps
  // being restarted cannot hold the MAP for ever).
  i64 calls = 0;
  // The working global test interval (header word 8, or 1000).
  i64 interval = kTracerLinePoints;

  // One attempt.
  double fact = 1.0;
  i64 idir = 1;
  i64 iax = 1;
  i64 nodest = 0;
  i64 lstart = 0;
  i64 newph = 0;
  i64 igone = 0;
  bool flipped = false;
  bool switched = false;
  bool jumped = false;
  bool slowseen = false;
  i64 naxch = 0;
  i64 nnglob = 0;
  i64 nboost = 0;
  i64 lastgt = 1;
  bool spinchk = true;
  i64 last_imposed = 0;
  // Slow steps in a row and the sum of their factors.
  i64 nslow = 0;
  double sumf = 0.0;
  double step = 0.0;
  i64 iaxn = 1;
  bool tested = false;

  // The words of one attempt back to their start; the count of slow steps
  // too when `slow_count` is set.
  void reset_attempt(bool slow_count) {
    fact = 1.0;
    idir = 1;
    iax = 1;
    nodest = 0;
    lstart = 0;
    newph = 0;
    igone = 0;
    flipped = switched = jumped = slowseen = false;
    naxch = nnglob = nboost = 0;
    lastgt = 1;
    spinchk = true;
    last_imposed = 0;
    if (slow_count) {
      nslow = 0;
      sumf = 0.0;
    }
    step = 0.0;
    iaxn = 1;
    tested = false;
  }
};

// The pieces of one call of a line tracer that its recovery paths share
// with the stepping: the tracer's saved state and the call's workspaces.
template <class State>
struct LineRun {
  State& s;
  Ws mapkod;
  Ws store;
  Ws w;
  Ws g;
};

}  // namespace vn
