// The judging and rescue ladder of the timestep solve: after every solve of
// the interface equation system it decides whether the step is accepted,
// the solve is tried again after a rescue (new start values, switched or
// restored varying elements, a rescale, the second solver, the flux
// correction off or on, a smaller timestep), or the call ends with a
// failure. The per-step flags live here; the solve clears them at the start
// of every step.
#pragma once

#include <string>
#include <string_view>

#include "support/types.hpp"

namespace vn {

// Header word of the working-elements list: 6-word entries linked through
// word 1; word 2 cell, word 3 ordinal of an interface, word 4 the varying
// element of one of its potential unknowns, word 5 its stored value (real).
namespace workel {
inline constexpr i64 kHeaderWord = 28;
inline constexpr i64 kWords = 6;
inline constexpr i64 kNext = 1;
inline constexpr i64 kCell = 2;
inline constexpr i64 kBoundary = 3;
inline constexpr i64 kElement = 4;
inline constexpr i64 kValue = 5;
}  // namespace workel

// Rebuilds the working-elements list from the interface-potential unknown
// records (kind 0 with a velocity record), in chain order.
void rebuild_working_elements(Ws iw);

// What the ladder works on: the unknowns and the residual's arguments of
// the solve, and the solve's state that a rescue changes.
struct SolveContext {
  double* x;
  i64& neq;
  i64& nmb;
  i64& ncb;
  i64& nact;
  Ws iw, p3, scr, rez;
  double* u;
  double* fres;
  double* flux;
  double* gridw;
  i64 lw;
  double* w;
  double* work;    // the second solver's work array
  i64 work_words;  // its length
  std::string& line;
  i64& status;     // run status
  bool& lfirst;    // first solve of the call
  double& fcsave;  // flux-correction factor restored on every failure
};

// Flags of one step, kept over its repeated solve attempts.
struct RescueFlags {
  bool rescaled_once = false;     // the first rescale after a failure
  bool rescaled_twice = false;    // the rescale before smaller timesteps
  bool regenerated = false;       // start values regenerated after a failed solve
  bool switched = false;          // varying elements switched
  bool smaller_dt = false;        // the timestep was divided by 4
  bool smallest_dt = false;       // the timestep is the smallest acceptable one
  bool correction_off = false;    // flux correction switched off for the step
  bool correction_retry = false;  // flux correction switched on after a converged solve
};

// What the solve does next.
enum class SolveVerdict {
  kRepeat,  // the solve attempt again, scaling and start points included
  kSolve,   // straight to the solver call, the set-up kept
  kAccept,  // the step is accepted
  kFinish,  // the call ends as at the end time (a cancellation)
  kReturn,  // the call returns with a failure
};

class SolveLadder {
 public:
  explicit SolveLadder(SolveContext context);

  // At entry to the solve: the flux-correction factor of the call and no
  // residual accepted yet.
  void start_call();
  // At the start of every step: flags and error level cleared.
  void start_step();
  // Before every call of the first solver.
  void before_solve() { second_solver_ = false; }

  // Judges the first solver's outcome (its status in ns01b.status, the
  // residuals in fres, acc as the solver left it).
  SolveVerdict judge(double acc);
  // The cell-boundary scaling failed: new start values of the interface that
  // failed last, then the solve attempt again.
  SolveVerdict rescue_cell_boundary_scaling();
  // The equation scaling failed on a ROVA-3 command: new start values of
  // the interface that failed last, the scaling again, then the solver.
  SolveVerdict rescue_equation_scaling(double* x);

  // A failure return: the run status 9 (unless told otherwise), the flux
  // correction restored, the workspace saved, the error reported under the
  // solve's name or the routine given.
  void fail(i64 code, std::string_view message, bool integration_failed = true,
            std::string_view routine = "DCNS01");

  const RescueFlags& flags() const { return flags_; }
  i64 error_level() const { return nerr_; }

 private:
  SolveVerdict failed_solve();
  SolveVerdict returned_solve(double acc);
  SolveVerdict not_acceptable(double acc);
  SolveVerdict second_solver(double acc);
  SolveVerdict further_fallbacks();
  SolveVerdict smaller_timestep();
  SolveVerdict reset_unknowns();
  bool restore_working_elements();
  bool switch_varying_elements();
  bool new_start_values();
  void drop_failed_interface_potentials();
  bool regenerate_potentials();
  void rescale();
  double sum_of_squares() const;
  double real(i64 k) const;
  void set_real(i64 k, double v) const;
  i64 current() const;
  bool cancelled() const;

  SolveContext c_;
  i64 m_ = 0;
  RescueFlags flags_;
  bool flux_failure_ = false;
  bool second_solver_ = false;
  i64 nerr_ = 0;
  i64 naccept_ = 0;
  double fcinit_ = 0.0;
};

}  // namespace vn
