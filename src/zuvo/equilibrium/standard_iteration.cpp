#include "zuvo/equilibrium/standard_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/loaded_record_steps.hpp"
#include "zuvo/equilibrium/rova3_layout.hpp"
#include "zuvo/equilibrium/rova3_options.hpp"

namespace vn {

namespace {

constexpr i64 kDebugLevel = 101;
constexpr i64 kIonicLiquidPatience = 100;
constexpr i64 kRemovalRepeats = 3;
constexpr i64 kAdditionDeferrals = 3;
constexpr i64 kToleratedUnconverged = 6;
constexpr i64 kExtraRounds = 3;
constexpr double kVanishingAmount = 1.0e-8;
constexpr double kLowestSmallestFraction = 1.0e-30;
constexpr double kStepShrink = 0.999999999;

// Whether a potential sum formed for one record can serve again in the
// same step: more than one record is stepped, or one is both tested and
// stepped. Only then does keeping the sums save more than it costs.
bool potential_sums_shared(i64 eq, Ws w) {
  i64 stepped = 0;
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    const i64 status = w[p + zpw::kStatus];
    if (status < kLowestWorkedStatus) continue;
    if (status <= 0 || ++stepped >= 2) return true;
  }
  return false;
}

// The process's CPU time in whole seconds (rounded), the unit of the
// iteration passes' time limit. Reading the CPU clock is a system call
// (one to two microseconds on a virtual machine), and the refinement starts
// thousands of short passes a second, each noting the time at its first
// iteration. So a reading is reused while the monotonic clock, which is
// read without a system call, shows less than a millisecond since it was
// taken: in whole seconds that changes at most a reading taken within a
// millisecond of a half second, by one.
i64 process_cpu_seconds() {
  constexpr i64 kReuseNanoseconds = 1'000'000;
  struct Reading {
    i64 taken = -1;  // monotonic nanoseconds, -1 before the first reading
    i64 seconds = 0;
  };
  static Reading last;
  timespec wall{};
  i64 now = -1;
  if (::clock_gettime(CLOCK_MONOTONIC, &wall) == 0) {
    now = static_cast<i64>(wall.tv_sec) * 1'000'000'000 + static_cast<i64>(wall.tv_nsec);
    if (last.taken >= 0 && now >= last.taken && now - last.taken < kReuseNanoseconds) return last.seconds;
  }
  timespec cpu{};
  if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) != 0) return 0;
  last.taken = now;
  last.seconds = static_cast<i64>(cpu.tv_sec) + std::llround(static_cast<double>(cpu.tv_nsec) / 1.0e9);
  return last.seconds;
}
constexpr std::size_t kMessageLength = 512;

i64 idebug = 0;

// The first phase with a variable amount below 1E-8, 0 when none.
i64 vanishing_phase(i64 eq, Ws w) {
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] == 1 && loadr(p + zpw::kAmount, w) < kVanishingAmount) return p;
  }
  return 0;
}

}  // namespace

void native_qthiss(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w, Ws g) {
  if (testb(rova3_option::kExperimentalAlgorithm, w.at(r3h::kOptions))) {
    qthiss_experimental(interval, counter, flag, add, remove, w, g);
    return;
  }
  // No function or parameter changes during a pass, and every remembered
  // function value is keyed by T and P as well, so each Newton iteration
  // takes the values its predecessor evaluated at the same T and P (a T or
  // P that the iteration varies is evaluated anew at each new value).
  const TpValueMemory same_t_and_p;
  qthiss_standard(interval, counter, flag, add, remove, w, g);
}

void qthiss_standard(i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w,
                     Ws g) {
  const i64 request = add;
  if (request == kIterationDebugOn) {
    idebug = kDebugLevel;
  } else {
    idebug = 0;
  }
  const i64 eq = iqpreq(w);
  if (eq == 0) return;

  if (!open_pass(w, g)) return;
  add = 0;
  remove = 0;
  const i64 patience = addition_patience(eq, w, g);
  const bool step_control = testb(rova3_option::kStepControl, w.at(r3h::kOptions));

  PassEnding ending;
  ending.local = request == kSingleConvergedIteration ? 3 : 0;
  i64 removal = 0;
  i64 removal_repeats = 0;
  i64 addition = 0;
  i64 addition_phase = 0;
  i64 addition_repeats = 0;
  i64 deferrals = 0;
  PassClock clock;
  const iteration::KeptPhaseModels models_kept;

  for (;;) {
    // One Newton iteration.
    ++ending.local;
    if (idebug != 0) {
      logtofileandfirelogevent(
          output_unit(), "QTHISS 100::::::::: " + std::to_string(w[eq + eqw::kIterations] + 1));
    }
    if (!next_iteration(eq, clock, "QTHISS", w)) break;
    // Nothing below changes a constitution until the step is applied.
    std::optional<iteration::HeldPhaseLoads> held_loads;
    held_loads.emplace();
    qphinv(0, flag, w, g);
    if (error_pending()) break;
    i64 unused = 0;
    qeqequ(0, unused, w, g);
    if (error_pending()) break;
    // The chemical potentials stay as the equation system left them, and
    // no record comes or goes, until the step is applied.
    std::optional<iteration::KeptPotentialRecords> potentials_kept;
    if (potential_sums_shared(eq, w)) potentials_kept.emplace();
    i64 candidate = 0;
    qptest(candidate, w, g);
    if (error_pending()) break;

    // The step's full structures serve its update: only the amounts are
    // limited between them.
    std::optional<KeptFullStructures> kept_fulls;
    kept_fulls.emplace();
    const double step = constitution_step(step_control, w, g);
    if (error_pending()) break;
    double amount_step = 1.0;
    i64 leaving = 0;
    qdncal(leaving, amount_step, w);
    if (amount_step > step) leaving = 0;
    if (leaving == 0) {
      removal_repeats = 0;
    } else if (leaving == removal) {
      ++removal_repeats;
    } else {
      removal_repeats = 1;
    }
    removal = leaving;

    if (candidate == 0) {
      addition = 0;
      addition_repeats = 0;
    } else if (candidate == addition || w[candidate + zpw::kPhase] == addition_phase) {
      ++addition_repeats;
      addition = candidate;
    } else {
      addition = candidate;
      addition_phase = w[candidate + zpw::kPhase];
      addition_repeats = 1;
    }

    held_loads.reset();
    potentials_kept.reset();
    const double factor = combined_step(std::min(step, amount_step));
    if (idebug != 0) {
      logtofileandfirelogevent(output_unit(), list_directed({"QTHISS steps", step, amount_step,
                                                             factor, candidate, leaving}));
    }
    const i64 unconverged = apply_step(step_control, factor, idebug != 0, w, g);
    kept_fulls.reset();
    if (error_pending()) break;

    if (removal != 0 && removal_repeats >= kRemovalRepeats) {
      remove = removal;
      break;
    }
    advance_schedule(interval, counter, flag);
    if ((unconverged == 0 || addition_repeats >= patience) && candidate != 0) {
      if (++deferrals >= kAdditionDeferrals) {
        add = candidate;
        break;
      }
      continue;
    }

    const bool go_on = removal != 0 || candidate != 0;
    if (!pass_goes_on(go_on, unconverged, eq, idebug != 0, remove, ending, w, g)) break;
  }
  report_smallest_fraction(ending, w);

}

double constitution_step(bool step_control, Ws w, Ws g) {
  double step = 1.0;
  if (step_control) {
    qdycal1(0, step, w, g);
  } else {
    qdycal(0, step, w, g);
  }
  return step;
}

i64 apply_step(bool step_control, double factor, bool debug, Ws w, Ws g) {
  i64 unconverged = 0;
  i64 output_level = debug ? 20 : 1;
  if (step_control) {
    qnewva1(unconverged, output_level, factor, w, g);
  } else {
    qnewva(unconverged, output_level, factor, w, g);
  }
  if (!error_pending() && debug)
    logtofileandfirelogevent(output_unit(), list_directed({"QTHISS unconverged", unconverged}));
  return unconverged;
}

bool open_pass(Ws w, Ws g) {
  if (!conditions_complete(w, g)) return false;
  if (qkod.phases_in_set > qkod.free_potentials - qkod.potential_conditions) {
    st2err(kTooManyPhases, "QTHISS", "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA");
    const std::string text =
        std::string("QTHISS: TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA") + '\0';
    const i64 event = 100;
    cfpmsg(&event, text.data(), static_cast<i64>(text.size()));
    return false;
  }
  gsrstb(g);
  if (error_pending()) return false;
  qinvr2b.level = 1.0;
  return true;
}

i64 addition_patience(i64 eq, Ws w, Ws g) {
  for (const i64 p : chain(w, w[eq + eqw::kPhases])) {
    if (w[p + zpw::kStatus] > 0 && gstsph(phase_bit::kIonicLiquid, w[p + zpw::kPhase], g)) {
      return kIonicLiquidPatience;
    }
  }
  return w[r3h::kPatience];
}

bool pass_goes_on(bool go_on, i64 unconverged, i64 eq, bool debug, i64& remove, PassEnding& e,
                  Ws w, Ws g) {
  if (unconverged > 0) {
    // With approximate driving forces a few unconverged phases outside the
    // set are let through; otherwise every unconverged iteration goes on.
    if (w[r3h::kDrivingForces] > 0) {
      if (++e.tolerated < kToleratedUnconverged) go_on = true;
    } else {
      go_on = true;
    }
  }
  if (go_on) return true;
  if (e.local == 1) {
    e.local = 2;
    return true;
  }

  // Converged: are the conditions fulfilled?
  i64 unfulfilled = 0;
  qconok(unfulfilled, w, g);
  if (error_pending()) return false;
  if (debug) {
    qwpsts(5, 6, w, g);
    qwacnd(output_unit(), w, g);
  }
  if (unfulfilled == 0) return false;
  remove = vanishing_phase(eq, w);
  if (remove != 0) return false;
  if (e.extra_rounds < kExtraRounds) {
    ++e.extra_rounds;
    return true;
  }
  e.lowered = true;
  if (testb(rova3_option::kSiteFractionLimit, w.at(r3h::kOptions)) &&
      loadr(r3h::kSmallestFraction, w) > kLowestSmallestFraction) {
    storr(r3h::kSmallestFraction, w, 0.1 * loadr(r3h::kSmallestFraction, w));
    e.extra_rounds = 0;
    return true;
  }
  conditions_not_fulfilled(w, g);
  return false;
}

void conditions_not_fulfilled(Ws w, Ws g) {
  // A trace of a component that the smallest site fraction keeps out of
  // reach is named, since the result may look fulfilled at first sight.
  std::string text;
  if (const i64 trace = unmet_trace_condition(w); trace != 0) {
    text.assign(kMessageLength, ' ');
    i64 pos = 1;
    qwcond(1, pos, text, trace, w, g);
    if (error_pending()) {
      reserr();
      text.clear();
    }
  }
  const std::string_view condition = trim_blanks(text);
  st2err(kConditionsNotFulfilled, "QTHISS",
         condition.empty() ? std::string("CONDITIONS CAN NOT BE FULLFILLED")
                           : concat({"CONDITIONS CAN NOT BE FULLFILLED: ", condition}));
}

void report_smallest_fraction(const PassEnding& e, Ws w) {
  if (e.lowered && testb(rova3_option::kSiteFractionLimit, w.at(r3h::kOptions))) {
    logtofileandfirelogevent(output_unit(),
                             list_directed({"QTHISS: smallest site fraction set to: ",
                                            loadr(r3h::kSmallestFraction, w)}));
  }
}

bool next_iteration(i64 eq, PassClock& clock, const char* routine, Ws w) {
  const i64 limit = w[r3h::kMaxIterations];
  const i64 iteration = ++w[eq + eqw::kIterations];
  if (iteration >= limit) {
    st2err(kTooManyIterations, routine, "TOO MANY ITERATIONS");
    return false;
  }
  if (clock.next_check == 0) clock.next_check = limit;
  if (iteration == 1) {
    clock.cpu_note = process_cpu_seconds();
    clock.next_check = 10;
  } else if (iteration >= clock.next_check) {
    const i64 used = process_cpu_seconds() - clock.cpu_note;
    clock.next_check = limit / std::max<i64>(1, used / iteration);
    if (used > limit) {
      st2err(kTooManyIterations, "QEQUIL", "TOO MUCH CPU TIME USED");
      return false;
    }
  }
  return true;
}

double combined_step(double factor) {
  factor = std::min(1.0, factor);
  if (factor == 1.0) return factor;
  if (factor == 0.0) factor = 1.0;
  return factor * kStepShrink;
}

void advance_schedule(i64 interval, i64& counter, i64& flag) {
  const bool schedule_due = counter + 1 >= interval;
  counter = schedule_due ? 0 : counter + 1;
  flag = schedule_due ? 1 : 0;
}

void qconok(i64& count, Ws w, Ws /*g*/) {
  count = 0;
  const i64 eq = w[r3h::kCurrent];
  if (eq == 0) return;
  const double tolerance = kConditionSlack * loadr(r3h::kAccuracy, w);
  for (const i64 c : chain(w, w[eq + eqw::kConditions])) {
    if (w[c + cnw::kStatus] != 1 || w[c + cnw::kCode] == 0) continue;
    const double prescribed = loadr(w[c + cnw::kValueWord], w);
    const double current = loadr(c + cnw::kCurrentValue, w);
    if (condition_deviation(w[c + cnw::kCode], prescribed, current) > tolerance) ++count;
  }
}

}  // namespace vn
