/*
 * Sets conditions on the ROVA-3 equilibrium, runs the calculation with its retries and reads
 * values back, all through the engine's workspaces and one shared pending-error state. A caller
 * normally clears the old conditions, sets those of the alloy, computes, and then reads values.
 * Most steps test the error state first, so a chain of them needs no checks in between; the retry
 * functions clear it on purpose before another attempt.
 */
#include "precipitation/core/equilibrium_steps.hpp"

#include <array>

#include "precipitation/core/run_services.hpp"
#include "support/error_state.hpp"
#include "support/text.hpp"
#include "zuvo/console/rova3_monitor.hpp"
#include "zuvo/equilibrium/command_texts.hpp"
#include "zuvo/equilibrium/conditions.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/state_variable_values.hpp"
#include "zuvo/global/global.hpp"
#include "zuvo/global/global_minimiser.hpp"
#include "zuvo/stepmap/paraequilibrium.hpp"

namespace vn {
namespace {

constexpr int kIterationRetries = 4;

}  // namespace

std::string posted(std::string_view text) { return concat({" ", text}); }

void one_term_condition(i64 code, i64 a, i64 b, double value, Ws rova3, Ws rez) {
  if (error_pending()) return;
  const i64 indices[4] = {a, b, 0, 0};
  const double one = 1.0;
  qscond(1, code, indices, &one, value, 0.0, 0, -1, 0, rova3, rez);
}

void release_composition(i64 component, Ws rova3, Ws rez) {
  if (error_pending()) return;
  const i64 indices[4] = {component, 0, 0, 0};
  const double one = 1.0;
  // This differs from setting a condition in the argument after the two values, -1 here and 0
  // there; the value 0.0 is only a filler.
  qscond(1, pvar::kX, indices, &one, 0.0, 0.0, -1, -1, 0, rova3, rez);
}

void alloy_conditions(double t, double p, i64 dependent, i64 elements, const double* x, Ws rova3,
                      Ws rez) {
  one_term_condition(pvar::kT, 0, 0, t, rova3, rez);
  one_term_condition(pvar::kP, 0, 0, p, rova3, rez);
  one_term_condition(pvar::kN, 0, 0, 1.0, rova3, rez);
  for (i64 k = 1; k <= elements; ++k) {
    // The dependent component gets no condition, as its fraction follows from the others. With 3
    // elements and dependent 2, X(1) and X(3) are set, which with T, P and N makes 5 conditions,
    // the number a ternary system needs.
    if (k != dependent) one_term_condition(pvar::kX, k, 0, x[k - 1], rova3, rez);
  }
}

void clear_and_suspend(Ws rova3) {
  qclearc(rova3);
  qsuspha(rova3);
}

void clear_conditions_keeping_error(Ws rova3) {
  // The guard has to live until qclearc has returned, so it is declared first and covers the whole
  // body.
  KeepPendingError keep;
  qclearc(rova3);
}

void send_line(std::string_view command, Ws rova3, Ws scratch, Ws rez) {
  if (error_pending()) return;
  std::string line = fixed_width(command, 80);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, 80);
}

void compute_with_fallbacks(Ws rova3, Ws scratch, Ws rez) {
  if (error_pending()) return;
  send_line(concat({rova3_command::kComputeEquilibrium, " -; !;"}), rova3, scratch, rez);
  if (!error_pending()) return;
  // Without this reset the next send_line would see the old error and return at once.
  reserr();
  send_line(rova3_command::kForcedStartComputeLine, rova3, scratch, rez);
  if (!error_pending()) return;
  reserr();
  NewPhaseList newphl;
  // This is the last resort, so an error it raises stays pending for the caller.
  qmjbsv1(0, 6, newphl.words(), rova3, rez);
}

bool compute_driving_forces(std::string_view routine, Ws rova3, Ws scratch, Ws rez) {
  rova3[r3h::kDrivingForces] = -1;
  send_line(concat({rova3_command::kComputeEquilibrium, " -;"}), rova3, scratch, rez);
  if (!error_pending()) return true;
  reserr();
  sdebugmes(posted("...RE-TRYING DRIVING FORCE CALCULATION..."));
  rova3[r3h::kDrivingForces] = 0;
  // The line and its position are kept outside the loop because each further qequic call resumes
  // at the position the last one left; send_line would start again from 0.
  std::string line = fixed_width(rova3_command::kForcedStartComputeLine, 80);
  i64 pos = 0;
  qequic(line, pos, rova3, scratch, rez, 80);
  // Too many iterations may pass on another try, which goes on from where
  // the line stopped.
  for (int retry = 0; retry < kIterationRetries && fel1.code == kTooManyIterations; ++retry) {
    // The loop condition has already read the error code, so it can be cleared now. Any other
    // error ends the loop, and at most 4 passes follow the forced start.
    reserr();
    swarnmes(posted(concat({"TOO MANY ITERATIONS IN ", routine})));
    swarnmes(posted("TRY AGAIN..."));
    qequic(line, pos, rova3, scratch, rez, 80);
  }
  if (!error_pending()) return true;
  sdebugmes(posted(concat({"*** Calculation failed in ", routine, "!"})));
  clear_conditions_keeping_error(rova3);
  return false;
}

double state_value(i64 code, i64 a, i64 b, i64 c, Ws rova3, Ws rez) {
  if (error_pending()) return 0.0;
  const i64 indices[4] = {a, b, c, 0};
  double value = 0.0;
  qvacal(0, code, indices, value, rova3, rez);
  // A value obtained together with an error is dropped, so callers have to test the error state to
  // tell a true 0 from a failure.
  return error_pending() ? 0.0 : value;
}

void phase_composition(i64 phase, i64 set, i64 elements, double* out, Ws rova3, Ws rez) {
  for (i64 j = 1; j <= elements && !error_pending(); ++j) {
    const double value = state_value(pvar::kPhaseX, phase, set, j, rova3, rez);
    // After a failure this entry and the later ones keep what the caller had in them.
    if (!error_pending()) out[j - 1] = value;
  }
}

std::string pending_message(std::size_t width) {
  i64 code = 0;
  std::string name(6, ' ');
  std::string message(width, ' ');
  if (!sg3err(code, name, message)) return std::string(width, ' ');
  return fixed_width(message, width);
}

}  // namespace vn
