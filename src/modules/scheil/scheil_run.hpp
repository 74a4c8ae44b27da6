// A Scheil solidification run: the driver that finds the liquidus,
// optionally steps the equilibrium curve first and fixes the
// global-minimisation choice, and the stepping loop that lowers the
// temperature from the liquidus, freezes the solid of every step and
// brackets each change of the stable phase set. The end of the loop writes
// the result store, the Scheil symbols, the averaged data and, on request,
// the segregation profile, and gives the user's conditions back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/scheil/scheil_state.hpp"

#include "support/types.hpp"

namespace vn {

// Errors of a run: a temperature step that is not positive or too small
// to change the temperature (the run is not started), and a stepping loop
// that made more steps than its temperature range can need or a step that
// left the temperature where it was.
inline constexpr i64 kScheilStepNotPositive = 7857;
inline constexpr i64 kScheilTooManySteps = 7858;
inline constexpr i64 kScheilStepTooSmall = 7859;

// Each phase with its number of composition sets.
using CompositionSetCounts = std::vector<std::pair<i64, i64>>;
CompositionSetCounts composition_set_counts(Ws g);

// The user's conditions and the current equilibrium at them, taken when
// made and given back when it goes, so that a run (and the plot after it)
// leaves them as they were, however it ends; an error pending then stays
// the error.
class ScheilUserEquilibrium {
 public:
  // The conditions given as texts (in the order of the condition list),
  // and the composition sets as they were before the run's first
  // calculation.
  ScheilUserEquilibrium(std::vector<std::string> conditions, CompositionSetCounts sets_before, Ws w, Ws g);
  // The active conditions as they stand; when they cannot be read,
  // nothing is given back.
  ScheilUserEquilibrium(Ws w, Ws g);
  ~ScheilUserEquilibrium();
  ScheilUserEquilibrium(const ScheilUserEquilibrium&) = delete;
  ScheilUserEquilibrium& operator=(const ScheilUserEquilibrium&) = delete;

 private:
  // Takes the marks of a failed calculation that the user's equilibrium
  // carried before the run, so that the run's own failed steps do not stay
  // on it when it is given back.
  void take_calculation_marks();
  void give_back_calculation_marks();
  // The composition sets that the global minimisation of a run creates
  // are deleted again afterwards, so that the next run starts from the
  // system this one started from (the set numbering, and with it the
  // start of every calculation, would differ). A set that the user's
  // equilibrium has stable or fixed, or that another equilibrium has a
  // phase record of, stays.
  void remove_composition_sets_of_the_run();

  std::vector<std::string> conditions_;
  bool taken_ = false;
  std::unique_ptr<t_scheil_state> state_;
  CompositionSetCounts sets_before_;
  bool failed_before_ = false;
  i64 console_failed_equilibrium_ = 0;
  const i64* console_failed_workspace_ = nullptr;
  Ws w_;
  Ws g_;
};

// True for a temperature step that lowers every temperature a run can
// start from; otherwise false with error kScheilStepNotPositive (a step
// that is not positive) or kScheilStepTooSmall set (not reported).
bool scheil_step_is_usable(double tstep);

// One Scheil simulation with the monitor's settings (in the monitor's
// order; the primary phase and set, the cooling rate and the arm spacing
// and CALC_ABOVE_LIQUIDUS may be written back). `post` and `console` are
// handed unchanged to the equilibrium-curve routine; w, g and further are
// the ROVA-3, REZ and further workspaces (the further one is scratch and
// the result-store workspace). Errors come back through the error state,
// reported once.
void newsch(bool use_global, double tstep, double tend, double max_remaining_liquid, i64 liquid,
            i64 bcc, i64 fcc, i64 n_backdiffusers, const i64* backdiffusers,
            bool use_back_diffusion, double& cooling_rate, double& arm_spacing, i64& primary,
            i64& primary_set, bool use_solute_trapping, i64 global_test_interval,
            bool& calc_above_liquidus, bool calc_eq_curve, std::string_view finame,
            bool eval_segr_prof, i64 nr_segr_gp, i64 backward_mode, std::string_view xfname,
            Ws post, Ws console, Ws w, Ws g, Ws further);

// The stepping loop from the liquidus and the end stage of the run. The
// restart request is set to 0 and never otherwise. A GLOBAL_TEST_INTERVAL
// below 1 means no periodic global test.
void new_scheil_calc(i64& restart, double liquidus, double tstep, bool use_global, i64 liquid,
                     i64 bcc, i64 fcc, double max_remaining_liquid, double tend,
                     i64 n_backdiffusers, const i64* backdiffusers, bool use_back_diffusion,
                     i64& primary, i64& primary_set, double& cooling_rate, double& arm_spacing,
                     bool primary_given, bool use_solute_trapping, i64 global_test_interval,
                     bool calc_above_liquidus, double tstart, bool eval_segr_prof,
                     i64 nr_segr_gp, i64 backward_mode, std::string_view xfname, Ws g, Ws w,
                     Ws further);

}  // namespace vn
