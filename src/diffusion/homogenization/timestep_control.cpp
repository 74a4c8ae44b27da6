// Timestep control of the homogenization model: step doubling with
// Richardson extrapolation.
#include "diffusion/homogenization/timestep_control.hpp"

#include <cmath>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/boundary_flux.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/newton_iteration.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/step_doubling.hpp"
#include "support/support.hpp"

namespace vn {

namespace {


// The solve being made, and the rejection of a solved step.
enum class Stage { kFull, kFirstHalf, kSecondHalf, kEstimate };

// One finite volume, flattened out of its cell: `cell` indexes cells_ and is not a record offset,
// `grid` and `record` locate records in the workspace, and `number` picks the volume's slot in the
// grid arrays.
struct Volume {
  std::size_t cell = 0;
  i64 grid = 0;
  i64 record = 0;
  i64 number = 0;
};

// Holds one step attempt. The solver leaves its change in each volume's kFluxSum; the grid arrays
// keep the start moles and the full, first-half and second-half changes, so a stage can be undone
// or reused without solving again. The volume list is gathered once, at construction.
class StepControl {
 public:
  StepControl(i64 time_step, Ws iw, Ws rova3, Ws scratch, Ws rez, double* work,
              double* second_work)
      : iw_(iw),
        rova3_(rova3),
        scratch_(scratch),
        rez_(rez),
        time_step_(time_step),
        settings_(iw[dws::kHomogenization]),
        run_(iw, settings_),
        n_(run_.n),
        work_(work),
        second_work_(second_work) {
    cells_ = hom_cells(iw, settings_);
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      const i64 grid = hom_cell_grid(iw, cells_[c]);
      for (const i64 v : hom_volumes(iw, cells_[c]))
        volumes_.push_back({c, grid, v, RecordView<HomVolumeRecord>(iw, v)[hvol::kNumber]});
    }
    const i64 total = static_cast<i64>(volumes_.size());
    // second_work is split in three: the Newton work first, then 2 n reals per cell, then the
    // property work. With n = 3 and 2 cells the middle part takes 12 reals. The caller's array
    // must be long enough for all three.
    newton_second_ = second_work + hom_newton_work_reals(n_, total);
    property_work_ = newton_second_ + 2 * n_ * static_cast<i64>(cells_.size());
    developer_theta_ = hldevmodecommon.on == kTrue && run_.integration[hgrid::kEulerBelowCritical] == 1;
    u_.resize(static_cast<std::size_t>(n_));
    amounts_.resize(static_cast<std::size_t>(n_));
  }

  void step(i64& error, bool& reinitialise, bool& jacobian_evaluated, bool& lower_dtmin,
            double& dtmin, double& dt, double& factor, double t0, double growth, double dtdt);

 private:
  double* reals(const Volume& v, IntWord<HomVolumeRecord> word) {
    return hom_volume_reals(iw_, v.record, word);
  }
  double* grid_reals(const Volume& v, IntWord<HomCellGridRecord> word) {
    return hom_grid_reals(iw_, v.grid, word, n_, v.number);
  }
  void say(std::string_view text) const {
    if (!run_.quiet()) hom_say(text);
  }
  // Read from the record at each call, since step() may rewrite it when dt crosses the critical
  // timestep.
  double theta() const { return run_.integration[hgrid::kTheta]; }
  // Every volume's change (word 15) into grid array `word`.
  void keep_changes(IntWord<HomCellGridRecord> word) {
    for (const Volume& v : volumes_) mrxsolve_8(n_, reals(v, hvol::kFluxSum), grid_reals(v, word));
  }
  // The start moles back from grid word 15, with the volumes' totals.
  void restore_start_moles() {
    // The totals are summed afresh because apply_changes overwrites them along with the moles.
    // Mole and u-fractions are not touched here.
    for (const Volume& v : volumes_) {
      double* moles = reals(v, hvol::kMoles);
      mrxsolve_8(n_, grid_reals(v, hcellgrid::kStartMoles), moles);
      double total = 0.0;
      for (i64 i = 0; i < n_; ++i) total += moles[i];
      RecordView<HomVolumeRecord>(iw_, v.record)[hvol::kTotalMoles] = total;
    }
  }
  // Applies the changes of word 15 to the moles and totals.
  void apply_changes(bool with_fractions) {
    // The total comes from the addition itself, so moles and total stay consistent. Without
    // with_fractions the mole and u-fractions still belong to the earlier moles.
    const i64* flags = iw_.at(run_.system[hsys::kSubstitutional]);
    for (const Volume& v : volumes_) {
      double total = 0.0;
      double* moles = reals(v, hvol::kMoles);
      mrxsolve_3(n_, moles, reals(v, hvol::kFluxSum), total);
      RecordView<HomVolumeRecord>(iw_, v.record)[hvol::kTotalMoles] = total;
      if (!with_fractions) continue;
      mrxnn2x(1, n_, moles, reals(v, hvol::kMoleFractions));
      mrxnn2u(1, n_, moles, reals(v, hvol::kUFractions), flags);
    }
  }
  // The start value of a half step in every volume's word 16; it is
  // dropped when a volume's N + dN fails the step check.
  template <class Fill>
  void prepare_start_value(HomStageFlags& flags, Fill fill) {
    // A single failing volume drops the start value for the whole system, yet the loop goes on and
    // fills the remaining volumes too.
    flags.start_prepared = true;
    for (const Volume& v : volumes_) {
      fill(v, reals(v, hvol::kIterate));
      if (check_change(v, hvol::kIterate) != 0) flags.start_prepared = false;
    }
  }
  // Tests the volume's current moles plus the change in `word`, so kMoles must hold the moles that
  // change starts from. Nonzero means the change is refused. u_ and amounts_ are shared work
  // space, overwritten by each call.
  i64 check_change(const Volume& v, IntWord<HomVolumeRecord> word) {
    i64 error = 0;
    mrxndncheck(n_, 1, error, iw_.at(run_.system[hsys::kSubstitutional]),
                run_.system[hsys::kRatioLimit], reals(v, hvol::kMoles), reals(v, word), u_.data(),
                amounts_.data(), reinterpret_cast<const double*>(iw_.at(run_.system[hsys::kLowerUBounds])),
                reinterpret_cast<const double*>(iw_.at(run_.system[hsys::kUpperUBounds])));
    return error;
  }
  // The error estimate and extrapolation; false rejects the step.
  bool estimate(double& factor, double growth);
  bool interface_record_evaluates(const Volume& v);
  bool activities_hold(i64& error);

  Ws iw_, rova3_, scratch_, rez_;
  i64 time_step_, settings_;
  HomRunRecords run_;
  i64 n_;
  double* work_;
  double* second_work_;
  double* newton_second_ = nullptr;
  double* property_work_ = nullptr;
  bool developer_theta_ = false;
  std::vector<i64> cells_;
  std::vector<Volume> volumes_;
  std::vector<double> u_, amounts_;
};

// Tries the properties at N + dN: the change is added in place, the record evaluated, and moles,
// both fractions and the total are then put back, whether or not the evaluation failed. The change
// in kFluxSum stays for apply_changes.
bool StepControl::interface_record_evaluates(const Volume& v) {
  RecordView<HomVolumeRecord> vol(iw_, v.record);
  const std::vector<double> moles(reals(v, hvol::kMoles), reals(v, hvol::kMoles) + n_);
  const std::vector<double> x(reals(v, hvol::kMoleFractions), reals(v, hvol::kMoleFractions) + n_);
  const std::vector<double> u(reals(v, hvol::kUFractions), reals(v, hvol::kUFractions) + n_);
  const double total = vol[hvol::kTotalMoles];
  double new_total = 0.0;
  double* n_now = reals(v, hvol::kMoles);
  mrxsolve_3(n_, n_now, reals(v, hvol::kFluxSum), new_total);
  vol[hvol::kTotalMoles] = new_total;
  mrxnn2x(1, n_, n_now, reals(v, hvol::kMoleFractions));
  mrxnn2u(1, n_, n_now, reals(v, hvol::kUFractions), iw_.at(run_.system[hsys::kSubstitutional]));
  i64 error = 0, status = 0;
  mrxismurmob(error, status, property_work_, settings_, cells_[v.cell], v.record, rova3_, scratch_,
              rez_, iw_);
  std::copy(moles.begin(), moles.end(), n_now);
  std::copy(x.begin(), x.end(), reals(v, hvol::kMoleFractions));
  std::copy(u.begin(), u.end(), reals(v, hvol::kUFractions));
  vol[hvol::kTotalMoles] = total;
  return error == 0;
}

// Needs the start moles and totals back in the volumes, as both the error estimate and the step
// check measure against them. mrxsolve_5 leaves the change to be accepted in kFluxSum. One volume
// without growth sets factor to 1.0 for the whole step; one rejecting volume ends the loop.
bool StepControl::estimate(double& factor, double growth) {
  factor = growth;
  const double tol = run_.integration[hgrid::kRelativeTolerance];
  const double accuracy = run_.integration[hgrid::kAccuracyFactor];
  for (const Volume& v : volumes_) {
    StepDoublingVerdict verdict;
    mrxsolve_5(n_, grid_reals(v, hcellgrid::kChangeFullStep),
               grid_reals(v, hcellgrid::kChangeFirstHalf),
               grid_reals(v, hcellgrid::kChangeSecondHalf), grid_reals(v, hcellgrid::kStartMoles),
               RecordView<HomVolumeRecord>(iw_, v.record)[hvol::kTotalMoles], theta(), tol,
               accuracy, reals(v, hvol::kFluxSum), verdict);
    if (verdict.no_growth) factor = 1.0;
    if (verdict.reject || check_change(v, hvol::kFluxSum) != 0) return false;
    // Volumes with a negative region number get this further trial evaluation; the others pass on
    // the estimate and the step check alone.
    if (RecordView<HomVolumeRecord>(iw_, v.record)[hvol::kRegion] < 0 &&
        !interface_record_evaluates(v))
      return false;
  }
  return true;
}

// Compares against the limits that step() put in work_ before the first solve, so nothing in
// between may write there. second_work_ can serve as scratch here because the solves are finished
// by now.
bool StepControl::activities_hold(i64& error) {
  if (run_.options[hutil::kCheckActivities] != 1) return true;
  double* activities = work_;
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    // The cache is built per cell: the filling flag is up while that cell's volumes are evaluated,
    // and the cache is marked valid only once its data have been computed. A failure on the way
    // lowers both flags and rejects the step.
    if (run_.integration[hgrid::kCacheResize] == 1) {
      mrxreset_gather_variable_data();
      run_.integration[hgrid::kCacheFilling] = 1;
      i64 failed = 0;
      for (const Volume& v : volumes_) {
        if (v.cell != c || failed != 0) continue;
        i64 status = 0;
        mrxismurmob(failed, status, property_work_, settings_, cells_[c], v.record, rova3_,
                    scratch_, rez_, iw_);
      }
      if (failed == 0) mrxcompute_cache_data(hom_cache_mode(run_.root), rez_, rova3_, failed);
      run_.integration[hgrid::kCacheFilling] = 0;
      if (failed != 0) {
        run_.integration[hgrid::kCacheValid] = 0;
        return false;
      }
      run_.integration[hgrid::kCacheValid] = 1;
    }
    bool overshot = false;
    for (const Volume& v : volumes_) {
      if (v.cell != c || overshot) continue;
      i64 e = 0;
      mrxsolve_check_activities(settings_, v.record, iw_, rova3_, scratch_, rez_, activities,
                                second_work_, e);
      overshot = e != 0;
    }
    // The cache's values belong to this check only.
    run_.integration[hgrid::kCacheValid] = 0;
    if (overshot) return false;
  }
  error = 0;
  return true;
}

void StepControl::step(i64& error, bool& reinitialise, bool& jacobian_evaluated,
                       bool& lower_dtmin, double& dtmin, double& dt, double& factor, double t0,
                       double growth, double dtdt) {
  error = 0;
  // With nothing to change no solve is made, dt stays as it is and growth is granted in full. The
  // stage messages still appear, as in an ordinary step.
  if (mrxsolve_nothing_changes(settings_, iw_)) {
    factor = growth;
    say("Stage 1");
    say("Stage 2");
    say("Stage 3");
    return;
  }
  const double time0 = run_.cells[hcellset::kTime];
  HomStageFlags flags;
  flags.start_unchanged = true;
  flags.first_half_start = true;
  flags.second_half_start = true;
  bool first_failure = true;
  // Must precede the first solve: restore_start_moles reads this copy each time a half step has to
  // be undone.
  for (const Volume& v : volumes_)
    mrxsolve_8(n_, reals(v, hvol::kMoles), grid_reals(v, hcellgrid::kStartMoles));
  // With a critical timestep of 1, a dt of 3 starts with the saved theta and keeps it at 1.5; the
  // halving to 0.75 switches theta to 0.
  if (developer_theta_)
    run_.integration[hgrid::kTheta] = dt > run_.integration[hgrid::kCriticalTimestep]
                                          ? double(run_.integration[hgrid::kSavedTheta])
                                          : 0.0;
  // The limits are fetched once per step, from the end of the first cell that its lower boundary
  // kind selects. An error here returns before time or temperature has moved.
  if (run_.options[hutil::kCheckActivities] == 1) {
    const i64 first_grid = hom_cell_grid(iw_, cells_.front());
    const i64 kind = RecordView<HomCellGridRecord>(iw_, first_grid)[hcellgrid::kLowerBoundaryKind];
    const bool lower = kind == hombc::kMixedZeroFluxAndActivity || kind == hombc::kGasInterface;
    std::vector<i64> marks(static_cast<std::size_t>(n_), 0);
    mrxboundflux2_get_bc_activities(settings_, lower, marks.data(), work_, iw_, rez_, error);
    if (error != 0) return;
  }

  double dt_previous = 0.0;
  // Each solve is made at the middle of its interval. For time0 = 100 and dt = 8 the full step
  // uses 104, the halves 102 and 106, and the estimate 108. dt is captured by reference, so a
  // halved dt counts at the next call.
  const auto at = [&](double fraction) {
    run_.cells[hcellset::kTime] = time0 + fraction * dt;
    run_.system[hsys::kTemperature] = t0 + fraction * dt * dtdt;
  };
  // Takes the temperature that at() has just set, so at() must come first. A failure is returned
  // and not put in the caller's error, because the step can still succeed with a smaller dt.
  const auto solve = [&](double length) {
    i64 e = 0;
    mrxdtsolve(e, time_step_, settings_, iw_, rova3_, scratch_, rez_, reinitialise,
               jacobian_evaluated, flags, length, run_.system[hsys::kTemperature], dt_previous,
               second_work_, newton_second_);
    return e;
  };
  // The first half as the new full step.
  const auto reuse_first_half = [&] {
    // The change goes to kFluxSum as well as to the full-step array, leaving both as a full solve
    // followed by keep_changes would.
    for (const Volume& v : volumes_) {
      mrxsolve_8(n_, grid_reals(v, hcellgrid::kChangeFirstHalf), reals(v, hvol::kFluxSum));
      mrxsolve_8(n_, grid_reals(v, hcellgrid::kChangeFirstHalf),
                 grid_reals(v, hcellgrid::kChangeFullStep));
    }
  };

  Stage stage = Stage::kFull;
  // Inside the switch `continue` goes on to the next stage, while `break` leads to the halving
  // below. The loop ends by an accepted estimate or by dt falling too low.
  for (;;) {
    bool failed = false;
    switch (stage) {
      case Stage::kFull:
        say("Stage 1");
        at(0.5);
        failed = solve(dt) != 0;
        if (failed) break;
        keep_changes(hcellgrid::kChangeFullStep);
        stage = Stage::kFirstHalf;
        continue;
      case Stage::kFirstHalf:
        say("Stage 2");
        flags.half = true;
        // The flag is cleared before the attempt, so a later pass through this stage does not
        // prepare the value again. With theta 0 none is prepared.
        if (theta() != 0.0 && flags.first_half_start) {
          flags.first_half_start = false;
          prepare_start_value(flags, [&](const Volume& v, double* dn) {
            mrxsolve_2(n_, grid_reals(v, hcellgrid::kChangeFullStep), dn);
          });
        }
        at(0.25);
        failed = solve(0.5 * dt) != 0;
        if (failed) break;
        keep_changes(hcellgrid::kChangeFirstHalf);
        say("Stage 3");
        // A failure from here on counts as a first one again, so a later failed full or first-half
        // solve may once more ask for reinitialisation.
        first_failure = true;
        flags.start_unchanged = false;
        // The second half starts from the moles at the end of the first, so these must be advanced
        // before it is solved. The start moles remain in the grid array.
        apply_changes(false);
        stage = Stage::kSecondHalf;
        continue;
      case Stage::kSecondHalf:
        if (theta() != 0.0 && flags.second_half_start) {
          flags.second_half_start = false;
          prepare_start_value(flags, [&](const Volume& v, double* dn) {
            mrxsolve_4(n_, grid_reals(v, hcellgrid::kChangeFullStep),
                       grid_reals(v, hcellgrid::kChangeFirstHalf), dn);
          });
        }
        at(0.75);
        failed = solve(0.5 * dt) != 0;
        if (failed) break;
        keep_changes(hcellgrid::kChangeSecondHalf);
        // The estimate's property evaluations and the activity check see the time and temperature
        // of the step's end. On acceptance the clock stays there, at time0 + dt.
        at(1.0);
        // Undoes the first half's advance, since the accepted change is counted from the start of
        // the step; without this the first half would be added twice.
        restore_start_moles();
        stage = Stage::kEstimate;
        continue;
      case Stage::kEstimate:
        // The activity check relies on the change that estimate() leaves in kFluxSum, so it runs
        // second and only for a step the estimate accepts. The fractions are then brought in line
        // with the new moles.
        if (estimate(factor, growth) && activities_hold(error)) {
          apply_changes(true);
          return;
        }
        break;
    }

    // A failed solve or a rejected step: halve dt and solve again.
    const bool newton_failed = stage != Stage::kEstimate;
    error = 0;
    reserr();
    dt *= 0.5;
    if (!run_.quiet()) hom_say({"Reducing dt to ", dt});
    if (developer_theta_ && dt < run_.integration[hgrid::kCriticalTimestep])
      run_.integration[hgrid::kTheta] = 0.0;
    // After a failed solve the stage flags return to their defaults; a step rejected by the
    // estimate had converged solves and keeps them.
    if (newton_failed) flags = {};
    // A dt halved to 0 (or one that was 0 from the start, with a dtmin of
    // 0) would be solved again for ever.
    if (dt < dtmin || !(dt > 0.0)) {
      // Granted once, and only for a failed full step. With dtmin = 1e-6, a dt halved to 7.5e-7
      // lowers dtmin to 1e-9 and the solve is repeated; the next time dt falls below dtmin the
      // step ends with the error.
      if (stage == Stage::kFull && lower_dtmin && dt > 0.0) {
        dtmin *= 0.001;
        say("dt<dtmin");
        if (!run_.quiet()) hom_say({"Reducing dtmin to ", dtmin});
        lower_dtmin = false;
      } else {
        error = kHomStepBelowDtmin;
        // Reported even in a quiet run, unlike the other messages.
        hom_say({"Error ", error, " , dt<dtmin"});
        // at() has moved both values, so they are set back for the caller. dt keeps its last
        // halved value.
        run_.cells[hcellset::kTime] = time0;
        run_.system[hsys::kTemperature] = t0;
        return;
      }
    }
    switch (stage) {
      case Stage::kFull:
        if (first_failure) reinitialise = true;
        break;
      // Without a first-half change nothing can stand in for the new full step, so it must be
      // solved again with the smaller dt. The moles were not advanced yet and need no restoring.
      case Stage::kFirstHalf:
        if (first_failure) {
          first_failure = false;
          reinitialise = true;
        }
        stage = Stage::kFull;
        break;
      case Stage::kSecondHalf:
        // The moles stand at the end of the first half here and must go back before any solve from
        // the start of the step.
        restore_start_moles();
        reuse_first_half();
        stage = Stage::kFirstHalf;
        break;
      // The first half already is the full step of the halved dt. After dt = 8 is rejected, the
      // change over the first 4, solved at time0 + 2, is just what a full step of 4 would solve,
      // so only its two halves of 2 remain. The start moles were restored before the estimate.
      case Stage::kEstimate:
        reuse_first_half();
        stage = Stage::kFirstHalf;
        break;
    }
  }
}

}  // namespace

// The control object lives for this call only. What outlasts it is in the workspace and in the
// reference arguments: dt comes back as the step length last tried, and dtmin and lower_dtmin may
// have changed as well.
void mrxsolve(i64 time_step, i64& error, Ws iw, Ws rova3, Ws scratch, Ws rez, bool& reinitialise,
              bool& jacobian_evaluated, bool& lower_dtmin, double& dtmin, double& dt,
              double& factor, double t0, double growth, double dtdt, double* work,
              double* second_work) {
  StepControl control(time_step, iw, rova3, scratch, rez, work, second_work);
  control.step(error, reinitialise, jacobian_evaluated, lower_dtmin, dtmin, dt, factor, t0, growth,
               dtdt);
}

// Evaluates the volume at N + dN and tests the marked components' activities. error is written
// only on a failure or an overshoot, so the caller must set it to 0 beforehand. `work` takes n
// reals; the moles themselves are not altered.
void mrxsolve_check_activities(i64 settings, i64 volume, Ws iw, Ws rova3, Ws scratch, Ws rez,
                               const double* activities, double* work, i64& error) {
  const HomRunRecords run(iw, settings);
  const i64 n = run.n;
  const double* moles = hom_volume_reals(iw, volume, hvol::kMoles);
  const double* dn = hom_volume_reals(iw, volume, hvol::kFluxSum);
  double* x = hom_volume_reals(iw, volume, hvol::kMoleFractions);
  for (i64 i = 0; i < n; ++i) work[i] = moles[i] + dn[i];
  mrxnn2x(1, n, work, x);
  std::vector<double> property_work(
      static_cast<std::size_t>(hom_newton_second_work_reals(n, run.nph, 0)), 0.0);
  i64 failed = 0, status = 0;
  mrxismurmob(failed, status, property_work.data(), settings, run.cells[hcellset::kFirstCell],
              volume, rova3, scratch, rez, iw);
  if (failed != 0) {
    error = failed;
  } else {
    i64 ierr = 0;
    const double t =
        dctemp(run.cells[hcellset::kTime], RecordView<HomVolumeRecord>(iw, volume)[hvol::kMidpoint],
               ierr, iw);
    const i64* marks = iw.at(run.options[hutil::kActivityMarks]);
    // The potentials are those the evaluation above has just written, so they belong to N + dN.
    const double* mu = hom_volume_reals(iw, volume, hvol::kPotentials);
    for (i64 i = 0; i < n; ++i) {
      if (marks[i] == 0) continue;
      // A positive mark makes the limit a lower bound, a negative one an upper bound, and 0 skips
      // the component. At 1000 K a potential of -8314 J/mol gives an activity of about 0.37: with
      // a limit of 0.4 it fails under a positive mark and passes under a negative one.
      const double a = std::exp(mu[i] / (kMolarGasConstant * t));
      if ((marks[i] > 0 && a < activities[i]) || (marks[i] < 0 && a > activities[i])) error = 1;
    }
  }
  // Puts the fractions of the unchanged moles back, after a failed evaluation too.
  mrxnn2x(1, n, moles, x);
}

}  // namespace vn
