#include "zuvo/equilibrium/single_set_iteration.hpp"

#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "rez/console/console.hpp"
#include "rez/gibbs/models.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/equilibrium/iteration_phase_data.hpp"
#include "zuvo/equilibrium/loaded_record_steps.hpp"

namespace vn {

namespace {

constexpr i64 kSingleConverged = -19;
constexpr i64 kHighestOutputLevel = 10;

// The damping of the one record: in its constitution step, and in its
// update when it is outside the phase set.
constexpr Damping kRecordStep{0.001, false, false, 0.05};
constexpr Damping kRecordUpdate{0.001, true, false, 0.06};

}  // namespace

void qthisss(i64 loc, i64 interval, i64& counter, i64& flag, i64& add, i64& remove, Ws w, Ws g) {
  const i64 request = add;
  add = 0;
  remove = 0;
  const i64 eq = iqpreq(w);
  if (eq == 0) return;
  // Every call has the whole iteration limit.
  w[eq + eqw::kIterations] = 0;
  if (iqfri(w) != 0) {
    st2err(kFreedomNotEqualZero, "QTHISS", "DEGREES OF FREEDOM NOT EQUAL TO ZERO");
    return;
  }
  if (qkod.phases_in_set > qkod.free_potentials - qkod.potential_conditions) {
    st2err(kTooManyPhases, "QTHISS", "TOO MANY PHASES ARE TAKING PART IN EQUILIBRIA");
    return;
  }
  gsrstb(g);
  if (error_pending()) return;
  qinvr2b.level = 1.0;
  i64 local = request == kSingleConverged ? 3 : 0;
  PassClock clock;
  // Only the record's constitution changes: no record comes or goes.
  const iteration::KeptPotentialRecords potentials_kept;
  const iteration::KeptPhaseModels models_kept;
  // T stays as it is: only the record's constitution changes.
  const KeptRt rt_kept;
  // Only the record's fractions change: its structure is read once.
  const iteration::KeptRecordStructure structure_kept_here;
  // Set once an update of the record has read its full structure: within
  // this call only the record's fractions change, which that update wrote
  // there too.
  bool structure_kept = false;
  for (;;) {
    ++local;
    if (!next_iteration(eq, clock, "QEQUIL", w)) return;
    qphinvs(loc, 0, flag, w, g);
    if (error_pending()) return;
    i64 unused = 0;
    qptests(loc, unused, w, g);
    if (error_pending()) return;
    // The phase matrix above loaded the record's phase data, and nothing
    // since has changed its constitution: the step reuses them.
    double step = 1.0;
    if (loc != 0) {
      record_constitution_change_loaded(loc, 0, step, &kRecordStep, w, g, structure_kept);
    }
    if (error_pending()) return;
    // The update follows the step directly: the constitution is the one
    // the step read.
    i64 unconverged = 0;
    record_constitution_update_loaded(loc, unconverged, 1, combined_step(step), true,
                                      kRecordUpdate, w, g);
    if (error_pending()) return;
    structure_kept = true;
    advance_schedule(interval, counter, flag);
    if (unconverged > 0) continue;
    // Convergence needs two iterations unless one was asked for.
    if (local == 1) {
      local = 2;
      continue;
    }
    return;
  }
}

void qphinvs(i64 loc, i64 mode, i64 recompute, Ws w, Ws g) {
  if (loc == 0) return;
  phase_matrix_of_record(loc, mode, recompute, false, w, g);
}

void qptests(i64 loc, i64& result, Ws w, Ws g) {
  result = 0;
  if (loc == 0 || iqpreq(w) == 0) return;
  const double dg = driving_force_of(loc, w, g);
  if (error_pending()) return;
  storr(loc + zpw::kDrivingForce, w, dg);
}

void qdycal1s(i64 loc, i64 mode, double& step, Ws w, Ws g) {
  if (loc == 0) return;
  record_constitution_change(loc, mode, step, &kRecordStep, w, g);
}

void qnewva1s(i64 loc, i64& count, i64 output_level, double step, Ws w, Ws g) {
  const i64 apply = output_level > kHighestOutputLevel ? 1 : output_level;
  record_constitution_update(loc, count, apply, step, true, kRecordUpdate, w, g);
}

void qdycals(i64 loc, i64 mode, double& step, Ws w, Ws g) {
  if (loc == 0) return;
  record_constitution_change(loc, mode, step, nullptr, w, g);
}

void qnewvas(i64 loc, i64& count, i64& apply, double step, Ws w, Ws g) {
  if (apply >= 2) apply = 1;
  record_constitution_update(loc, count, apply, step, false, Damping{}, w, g);
  if (loc == 0 && apply != 0 && !error_pending()) update_free_tp(step, count, false, w, g);
}

void qdncals(i64& phase, double& step, Ws w) { amount_limit(phase, step, 1.0, w); }

void qequils(i64 mode, i64& result, Ws w, Ws g) {
  run_equilibrium_driver(mode, result, DriverForm{.coinciding_check = false, .raise_smallest = true},
                         w, g);
}

void qeqequs(i64 mode, i64& flag, Ws w, Ws g) {
  solve_equation_system(mode, flag,
                        EquationSystemForm{.silent_singular = true, .species_value = false}, w, g);
}

}  // namespace vn
