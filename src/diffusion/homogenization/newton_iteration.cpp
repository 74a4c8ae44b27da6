// Newton iteration of one step of the homogenization model.
#include "diffusion/homogenization/newton_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "diffusion/homogenization/amount_limits.hpp"
#include "diffusion/homogenization/flux_evaluation.hpp"
#include "diffusion/homogenization/grid_jacobian.hpp"
#include "diffusion/homogenization/grid_point_cache.hpp"
#include "diffusion/homogenization/grid_point_properties.hpp"
#include "diffusion/homogenization/iterative_solvers.hpp"
#include "diffusion/homogenization/newton_measure.hpp"
#include "diffusion/homogenization/newton_passes.hpp"
#include "diffusion/homogenization/run_messages.hpp"
#include "diffusion/homogenization/solver_walk.hpp"
#include "diffusion/homogenization/step_flux_sums.hpp"
#include "support/support.hpp"

namespace vn {

namespace {

using Vec = std::vector<double>;

// The damping factor and growth limit of the change correction.
constexpr double kDamping = 0.1;
constexpr double kGrowth = 2.0;
// The linear solvers' work vectors, each one real per unknown. mrxqmr takes all sixteen, mrxbcilu
// the first eight and the factorization the first one, so nothing may be kept in them from one
// solve to the next.
constexpr i64 kSolverVectors = 16;

// Reals set aside for one property evaluation. A phase count of zero is raised to one in the
// product, so the n-dependent part never vanishes: n = 3 and nph = 2 give 11 * 3 * 2 + 16 + 64 =
// 146, and nph = 0 gives 33 + 64 = 97.
i64 property_work_reals(i64 n, i64 nph) {
  return (n + 8) * n * std::max<i64>(nph, 1) + 8 * nph + 64;
}

// Where a property evaluation failed, written after 414.
enum class Place : i64 { kStart = 1, kStartValue = 2, kLineSearch = 3 };

// Solves one time step for the changes dN of all volumes of all cells together. The iterates,
// fluxes and flux sums live in the workspace records, while the object holds pointers, sizes and
// switches for one call. Each iteration takes a linear solve with a new or reused Jacobian, two
// trial steps and a third whose length follows from the measures of the first two.
class Newton {
 public:
  Newton(i64 time_step, i64 settings, Ws iw, Ws rova3, Ws scratch, Ws rez, double dt,
         double temperature, double* work, double* second_work)
      : iw_(iw),
        rova3_(rova3),
        scratch_(scratch),
        rez_(rez),
        settings_(settings),
        time_step_(time_step),
        run_(iw, settings),
        n_(run_.n),
        dt_(dt),
        temperature_(temperature) {
    // The offset is taken before the cell's volumes are added, so it is the index of the cell's
    // first unknown. With n = 3 and cells of 10 and 5 volumes the offsets are 0 and 30, and neq_
    // becomes 45.
    for (const i64 cell : hom_cells(iw, settings)) {
      cells_.push_back(cell);
      grids_.push_back(hom_cell_grid(iw, cell));
      offsets_.push_back(volumes_ * n_);
      volumes_ += RecordView<HomCellGridRecord>(iw, grids_.back())[hcellgrid::kVolumes];
    }
    neq_ = n_ * volumes_;
    time_ = run_.cells[hcellset::kTime];
    theta_ = run_.integration[hgrid::kTheta];
    tol_ = run_.integration[hgrid::kRelativeTolerance];
    accuracy_ = run_.integration[hgrid::kAccuracyFactor];
    cache_ = run_.integration[hgrid::kCacheInUse] == 1;
    quiet_ = run_.quiet();
    // The preconditioned solver works on the matrix of a single grid, so it is ruled out for
    // coupled cells and also when the moving interface switch is 1. linear_solve can turn it off
    // later but never on.
    ilu_ = cells_.size() == 1 && run_.system[hsys::kMovingInterfaces] != 1;
    developer_ = hldevmodecommon.on == kTrue && run_.integration[hgrid::kJacobianEveryIteration] == 1;
    substitutional_ = iw.at(run_.system[hsys::kSubstitutional]);
    u_lo_ = reinterpret_cast<const double*>(iw.at(run_.system[hsys::kLowerUBounds]));
    u_hi_ = reinterpret_cast<const double*>(iw.at(run_.system[hsys::kUpperUBounds]));
    ratio_ = run_.system[hsys::kRatioLimit];
    skip_ratio_ = run_.system[hsys::kSkipRatioLimit];
    // The first neq_ reals of work hold the solution of the linear system and the solver vectors
    // follow it. This layout must agree with hom_newton_work_reals, which the caller uses for the
    // size.
    delta_ = work;
    for (i64 s = 0; s < kSolverVectors; ++s) vectors_[s] = work + (s + 1) * neq_;
    const i64 ncells = static_cast<i64>(cells_.size());
    // Three parts in a row: net values of the start state, net values of the trial state (n per
    // cell each), then the property workspace. The sizes must match hom_newton_second_work_reals.
    net_start_ = second_work;
    net_ = second_work + n_ * ncells;
    properties_ = second_work + 2 * n_ * ncells;
    amounts_.resize(static_cast<std::size_t>(n_));
    scratch_reals_.resize(static_cast<std::size_t>(2 * n_ + 2));
  }

  void solve(i64& error, bool& reinitialise, bool& jacobian_evaluated, HomStageFlags& stages,
             double& dt_previous);

 private:
  // Visits cells in order and the volumes of each in list order. The walk cannot be stopped from
  // inside, so callers that may fail keep a flag and return at once from the remaining visits.
  template <class Visit>
  void each_volume(Visit visit) {
    for (std::size_t c = 0; c < cells_.size(); ++c)
      for (const i64 v : hom_volumes(iw_, cells_[c])) visit(c, v);
  }
  double* reals(i64 volume, IntWord<HomVolumeRecord> word) {
    return hom_volume_reals(iw_, volume, word);
  }
  // Mole fractions (and u-fractions) of N, or of N + dN, into the volume.
  void set_fractions(i64 volume, bool with_iterate, bool with_u);
  i64 evaluate_properties(bool with_iterate, Place place);
  i64 evaluate_fluxes(bool start);
  // Properties, fluxes and flux sums of the state N + dN, and its measure.
  i64 trial_state(Place place, double& measure);
  bool converged();
  i64 final_check();
  i64 build_jacobians();
  i64 linear_solve();
  i64 line_search_update(double lambda);
  i64 fail(i64 code, Place place = Place::kStart);
  void say_iteration(i64 k, double measure);

  Ws iw_, rova3_, scratch_, rez_;
  i64 settings_, time_step_;
  // Must stay declared before n_: members are initialised in declaration order, and n_ is read
  // from run_.
  HomRunRecords run_;
  i64 n_;
  double dt_, temperature_;
  std::vector<i64> cells_, grids_, offsets_;
  i64 volumes_ = 0, neq_ = 0;
  double time_ = 0.0, theta_ = 0.0, tol_ = 0.0, accuracy_ = 0.0;
  bool cache_ = false, quiet_ = true, ilu_ = false, developer_ = false;
  const i64* substitutional_ = nullptr;
  const double* u_lo_ = nullptr;
  const double* u_hi_ = nullptr;
  double ratio_ = 0.0;
  i64 skip_ratio_ = 0;
  double* delta_ = nullptr;
  double* vectors_[kSolverVectors] = {};
  double* net_start_ = nullptr;
  double* net_ = nullptr;
  double* properties_ = nullptr;
  Vec amounts_, scratch_reals_, coupled_rhs_;
  std::vector<i64> index_scratch_;
};

// Leaves the amounts it used in amounts_, where evaluate_properties picks them up again for the
// u-fractions. The stored moles themselves are not changed, so a trial state can be dropped by
// restoring the iterate alone.
void Newton::set_fractions(i64 volume, bool with_iterate, bool with_u) {
  const double* moles = reals(volume, hvol::kMoles);
  std::copy(moles, moles + n_, amounts_.begin());
  if (with_iterate) {
    const double* dn = reals(volume, hvol::kIterate);
    for (i64 i = 0; i < n_; ++i) amounts_[static_cast<std::size_t>(i)] += dn[i];
  }
  mrxnn2x(1, n_, amounts_.data(), reals(volume, hvol::kMoleFractions));
  if (with_u) mrxnn2u(1, n_, amounts_.data(), reals(volume, hvol::kUFractions), substitutional_);
}

// Fills in the properties of every volume for N or N + dN, either one volume at a time or, with
// the cache in use, by two passes over the volumes with one joint computation between them. The
// first failure stops the work and its code is returned.
i64 Newton::evaluate_properties(bool with_iterate, Place place) {
  const auto properties_of = [&](std::size_t c, i64 volume) {
    i64 error = 0, interface_status = 0;
    mrxismurmob(error, interface_status, properties_, settings_, cells_[c], volume, rova3_,
                scratch_, rez_, iw_);
    return error;
  };
  if (!cache_) {
    i64 failed = 0;
    each_volume([&](std::size_t c, i64 v) {
      if (failed != 0) return;
      set_fractions(v, with_iterate, false);
      // A true result skips the volume: its mole fractions are already set, but its u-fractions
      // and properties stay as they were.
      if (mrxdtsolve_6(settings_, v, iw_)) return;
      mrxnn2u(1, n_, amounts_.data(), reals(v, hvol::kUFractions), substitutional_);
      if (properties_of(c, v) != 0) failed = homnewton::kProperties;
    });
    return failed == 0 ? 0 : fail(failed, place);
  }
  // Gather every volume's requests, evaluate them at once, then collect.
  const auto clear_switches = [&] {
    run_.integration[hgrid::kCacheFilling] = 0;
    run_.integration[hgrid::kCacheValid] = 0;
  };
  // The gathered data must be emptied before the first request, otherwise requests of an earlier
  // state would be computed along with the new ones.
  mrxreset_gather_variable_data();
  run_.integration[hgrid::kCacheFilling] = 1;
  i64 failed = 0;
  // First pass: with the filling switch on, the property calls register what they need. The
  // u-fractions are set here for each volume, since the second pass does not set fractions again.
  each_volume([&](std::size_t c, i64 v) {
    if (failed != 0) return;
    set_fractions(v, with_iterate, true);
    if (properties_of(c, v) != 0) failed = homnewton::kProperties;
  });
  if (failed != 0) {
    clear_switches();
    return fail(failed, place);
  }
  i64 error = 0;
  mrxcompute_cache_data(hom_cache_mode(run_.root), rez_, rova3_, error);
  run_.integration[hgrid::kCacheFilling] = 0;
  if (error != 0) {
    clear_switches();
    return fail(homnewton::kCache, place);
  }
  // Second pass: the same property calls are repeated with the valid switch on instead of the
  // filling switch. The fractions must not change between the passes, or the results would belong
  // to another composition.
  run_.integration[hgrid::kCacheValid] = 1;
  each_volume([&](std::size_t c, i64 v) {
    if (failed == 0 && properties_of(c, v) != 0) failed = homnewton::kCachedProperties;
  });
  // Reached after a failed collection as well, because the visitor only notes the failure. The
  // switch is therefore off again before either return.
  run_.integration[hgrid::kCacheValid] = 0;
  return failed == 0 ? 0 : fail(failed, place);
}

// The start flag also selects where the net values go, so the start state's values survive the
// later trial evaluations. The temperature is handed over as a local copy, which keeps the member
// unchanged whatever the call does with it.
i64 Newton::evaluate_fluxes(bool start) {
  i64 error = 0;
  double t = temperature_;
  mrxcalc_all_fluxes(start, settings_, time_step_, iw_, rova3_, rez_, scratch_,
                     start ? net_start_ : net_, error, t);
  // The flux evaluation has written its code.
  return error;
}

// The order is fixed: fluxes need the properties of the same state, flux sums need the fluxes, and
// the measure needs the flux sums. The measure is stored before it is tested, so after a failure
// the caller's variable may hold a value that is not finite.
i64 Newton::trial_state(Place place, double& measure) {
  if (const i64 e = evaluate_properties(true, place); e != 0) return e;
  if (const i64 e = evaluate_fluxes(false); e != 0) return e;
  homogenization_flux_sums(settings_, dt_, iw_);
  measure = homogenization_residual_measure(settings_, iw_);
  return std::isfinite(measure) ? 0 : fail(homnewton::kMeasureNotFinite);
}

// One volume that does not pass is enough to go on iterating. The test sets the iterate beside the
// flux sum, so both must belong to the same state when this is called.
bool Newton::converged() {
  bool ok = true;
  each_volume([&](std::size_t, i64 v) {
    if (!ok) return;
    mrxchconv(n_, RecordView<HomVolumeRecord>(iw_, v)[hvol::kTotalMoles], reals(v, hvol::kMoles),
              reals(v, hvol::kFluxSum), reals(v, hvol::kIterate), tol_, accuracy_, ok);
  });
  return ok;
}

// The change checked against the limits is the flux sum, not the iterate. This also lets an
// explicit step, which has no iteration, use the same check.
i64 Newton::final_check() {
  i64 error = 0;
  double* u = scratch_reals_.data();
  each_volume([&](std::size_t, i64 v) {
    if (error != 0) return;
    mrxndncheck(n_, 1, error, substitutional_, ratio_, reals(v, hvol::kMoles),
                reals(v, hvol::kFluxSum), u, amounts_.data(), u_lo_, u_hi_);
  });
  return error == 0 ? 0 : fail(homnewton::kStepCheck);
}

// Renews the matrix of each cell's grid and, while the preconditioned solver is in use, its factor
// as well, since an old factor would not fit the new values. With several cells the coupling
// between them is added last, after the single grids are done.
i64 Newton::build_jacobians() {
  const i64 nph = run_.nph;
  for (std::size_t c = 0; c < cells_.size(); ++c) {
    RecordView<HomCellGridRecord> g(iw_, grids_[c]);
    i64 error = 0;
    mrxnjakob3(n_, nph, settings_, cells_[c], error, time_step_, iw_.at(g[hcellgrid::kFillMap]),
               rova3_, scratch_, rez_, iw_, dt_, kDamping, kGrowth, time_,
               reinterpret_cast<double*>(iw_.at(g[hcellgrid::kValues])));
    if (error != 0) return fail(homnewton::kGridJacobian);
    if (ilu_) {
      const i64 order = n_ * g[hcellgrid::kVolumes];
      // Refilled with zeros for each factorization, with one entry more than the matrix order
      // because the rows and columns are numbered from one.
      index_scratch_.assign(static_cast<std::size_t>(order + 1), 0);
      mrxilu(order, iw_.at(g[hcellgrid::kColumns]), iw_.at(g[hcellgrid::kRows]),
             reinterpret_cast<const double*>(iw_.at(g[hcellgrid::kValues])),
             reinterpret_cast<double*>(iw_.at(g[hcellgrid::kFactor])), index_scratch_.data(),
             vectors_[0], iw_.at(g[hcellgrid::kDiagonal]));
    }
  }
  if (cells_.size() > 1) {
    i64 error = 0;
    mrxnjakob_cells(n_, nph, settings_, error, rova3_, scratch_, rez_, iw_, dt_, kDamping, kGrowth,
                    time_, net_);
    if (error != 0) return fail(homnewton::kCellJacobian);
  }
  return 0;
}

// Solves for delta_ with the current matrix, which may date from an earlier iteration or call. A
// failure of the preconditioned solver is not an error here: the same system is passed on to
// mrxqmr below.
i64 Newton::linear_solve() {
  if (ilu_) {
    RecordView<HomCellGridRecord> g(iw_, grids_[0]);
    i64 error = 0;
    double** v = vectors_;
    mrxbcilu(iw_.at(g[hcellgrid::kColumns]), iw_.at(g[hcellgrid::kRows]),
             reinterpret_cast<const double*>(iw_.at(g[hcellgrid::kValues])), n_, volumes_, error,
             dt_, accuracy_, hom_grid_reals(iw_, grids_[0], hcellgrid::kRightHandSide, n_), delta_,
             v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
             reinterpret_cast<const double*>(iw_.at(g[hcellgrid::kFactor])),
             iw_.at(g[hcellgrid::kDiagonal]));
    if (error == 0) return 0;
    // The preconditioned solver is not used again in this call.
    ilu_ = false;
    // ilu_ lasts for this call only, whereas this word stays in the integration record after the
    // object is gone.
    run_.integration[hgrid::kPreconditionerFailed] = 1;
  }
  const i64 *columns = nullptr, *rows = nullptr;
  const double* values = nullptr;
  const double* b = nullptr;
  if (cells_.size() == 1) {
    RecordView<HomCellGridRecord> g(iw_, grids_[0]);
    columns = iw_.at(g[hcellgrid::kColumns]);
    rows = iw_.at(g[hcellgrid::kRows]);
    values = reinterpret_cast<const double*>(iw_.at(g[hcellgrid::kValues]));
    b = hom_grid_reals(iw_, grids_[0], hcellgrid::kRightHandSide, n_);
  } else {
    columns = iw_.at(run_.cells[hcellset::kCoupledColumns]);
    rows = iw_.at(run_.cells[hcellset::kCoupledRows]);
    values = reinterpret_cast<const double*>(iw_.at(run_.cells[hcellset::kCoupledValues]));
    // The right-hand sides of all cells end to end.
    coupled_rhs_.resize(static_cast<std::size_t>(neq_));
    // Each cell's part starts at its offset in the unknowns, the same offset by which
    // line_search_update later reads delta_.
    for (std::size_t c = 0; c < grids_.size(); ++c) {
      const i64 count = n_ * RecordView<HomCellGridRecord>(iw_, grids_[c])[hcellgrid::kVolumes];
      const double* rhs = hom_grid_reals(iw_, grids_[c], hcellgrid::kRightHandSide, n_);
      std::copy(rhs, rhs + count, coupled_rhs_.begin() + offsets_[c]);
    }
    b = coupled_rhs_.data();
  }
  i64 error = 0;
  double residual_sum = 0.0;
  double** v = vectors_;
  // The tolerance is divided by the step, so a shorter step gives a larger one: an accuracy factor
  // of 1 gives 1e-4 for dt = 0.01 and 1e-6 for dt = 1.
  mrxqmr(columns, rows, values, n_, volumes_, error, accuracy_ * 1e-6 / dt_, residual_sum, b,
         delta_, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
         v[13], v[14], v[15], false);
  // Stagnation leaves a usable last iterate.
  if (error != 0 && error != qmr::kStagnation) return fail(homnewton::kLinearSolver);
  return 0;
}

// Moves the iterate by lambda times the step along delta_ and then corrects it against the limits.
// It works on the iterate as it stands, so solve puts the saved one back before each new lambda;
// otherwise the trial steps would add up.
i64 Newton::line_search_update(double lambda) {
  i64 failed = 0;
  double* u = scratch_reals_.data();
  double corrected = 0.0;
  for (std::size_t c = 0; c < cells_.size() && failed == 0; ++c) {
    for (const i64 v : hom_volumes(iw_, cells_[c])) {
      const i64 number = RecordView<HomVolumeRecord>(iw_, v)[hvol::kNumber];
      // Volume numbers start at one within each cell. With n = 3 and a cell offset of 30, volume 2
      // reads its three values from index 33.
      const double* delta = delta_ + offsets_[c] + (number - 1) * n_;
      i64 error = 0;
      mrxdtsolve_2(n_, lambda * dt_, reals(v, hvol::kMoles), delta, reals(v, hvol::kIterate),
                   error);
      if (error != 0) {
        failed = homnewton::kUpdateNotFinite;
        // Leaves the volumes of this cell; the condition of the outer loop then ends the walk over
        // the cells.
        break;
      }
      mrxncorrdn(n_, 1, error, skip_ratio_, substitutional_, ratio_, kDamping, kGrowth,
                 reals(v, hvol::kMoles), reals(v, hvol::kBeforeLineSearch),
                 reals(v, hvol::kIterate), u, &corrected, u_lo_, u_hi_);
      if (error != 0) {
        failed = homnewton::kCorrection;
        break;
      }
    }
  }
  return failed == 0 ? 0 : fail(failed);
}

// Writes the message and hands the code back, so that callers can return it directly. The two
// codes for an iteration that did not succeed pass without a message, and the place is added for a
// failed collection from the cache alone.
i64 Newton::fail(i64 code, Place place) {
  if (code == homnewton::kNoConvergence || code == homnewton::kMeasureGrew) return code;
  if (code == homnewton::kCachedProperties)
    hom_say({"Error ", code, static_cast<i64>(place)});
  else
    hom_say({"Error ", code});
  return code;
}

void Newton::say_iteration(i64 k, double measure) {
  if (quiet_) return;
  logtofileandfirelogevent(output_unit(), concat({"Iteration #", fmt_i(k, 4),
                                                  " sum residual **2: ", fmt_g(measure, 16, 8)}));
  unit_flush(output_unit());
}

// Prepares the start state, forms a first trial state and iterates until each volume passes the
// convergence test. The flags and dt_previous belong to the caller and carry over from call to
// call; jacobian_evaluated is only ever set here, so the caller has to clear it.
void Newton::solve(i64& error, bool& reinitialise, bool& jacobian_evaluated,
                   HomStageFlags& stages, double& dt_previous) {
  error = 0;
  const bool same_start = stages.half && stages.start_unchanged;
  // The weights depend on the step length, so they are kept only when both the start state and dt
  // are those of the previous call.
  if (!(same_start && dt_ == dt_previous)) {
    dt_previous = dt_;
    homogenization_residual_weights(settings_, dt_, iw_);
  }
  // With an unchanged start state its fluxes are taken from the records and its net values from
  // second_work. The caller must therefore leave that array untouched between two such calls.
  if (!same_start) {
    if ((error = evaluate_properties(false, Place::kStart)) != 0) return;
    if ((error = evaluate_fluxes(true)) != 0) return;
  }
  const bool explicit_step = theta_ == 0.0;
  if (!explicit_step && !stages.start_prepared)
    each_volume([&](std::size_t, i64 v) { mrxdtsolve_4(n_, reals(v, hvol::kIterate)); });
  homogenization_copy_volume_arrays(settings_, iw_, hvol::kIterate, hvol::kChangeAtJacobian);
  if (!explicit_step) {
    if (stages.start_prepared) {
      // Cleared before the evaluation, so a prepared start value is used once even if the
      // evaluation fails.
      stages.start_prepared = false;
      if ((error = evaluate_properties(true, Place::kStartValue)) != 0) return;
      if ((error = evaluate_fluxes(false)) != 0) return;
    } else {
      // The trial state is the start state.
      for (std::size_t c = 0; c < grids_.size(); ++c) {
        RecordView<HomCellGridRecord> g(iw_, grids_[c]);
        const auto copy = [&](IntWord<HomCellGridRecord> from, IntWord<HomCellGridRecord> to) {
          // A word that is not positive means the grid has no such array, and the copy is left
          // out.
          if (g[from] > 0 && g[to] > 0) mrxdtsolve_5(n_, hom_grid_reals(iw_, grids_[c], from, n_),
                                                     hom_grid_reals(iw_, grids_[c], to, n_));
        };
        copy(hcellgrid::kLowerExchangeStart, hcellgrid::kLowerExchangeNew);
        copy(hcellgrid::kUpperExchangeStart, hcellgrid::kUpperExchangeNew);
        for (const i64 face : chain<HomFaceRecord>(iw_, g[hcellgrid::kFirstFace])) {
          RecordView<HomFaceRecord> f(iw_, face);
          const auto copy_face = [&](IntWord<HomFaceRecord> from, IntWord<HomFaceRecord> to) {
            if (f[from] > 0 && f[to] > 0)
              mrxdtsolve_5(n_, reinterpret_cast<const double*>(iw_.at(f[from])),
                           reinterpret_cast<double*>(iw_.at(f[to])));
          };
          copy_face(hface::kFluxStart, hface::kFluxNew);
          copy_face(hface::kBoundaryWorkStart, hface::kBoundaryWorkNew);
        }
      }
      std::copy(net_start_, net_start_ + n_ * static_cast<i64>(cells_.size()), net_);
    }
  }
  homogenization_flux_sums(settings_, dt_, iw_);
  // With theta equal to zero the flux sums need no trial state, so the step is finished after one
  // check.
  if (explicit_step) {
    error = final_check();
    return;
  }

  double measure = homogenization_residual_measure(settings_, iw_);
  if (!std::isfinite(measure)) {
    error = fail(homnewton::kMeasureNotFinite);
    return;
  }
  // The reference starts at ten times the first measure and shrinks by 1 % per iteration. A first
  // measure of 2 gives 19.8 in the first iteration, so the old Jacobian is kept there unless the
  // caller asked for a new one.
  double reference = 10.0 * measure;
  // Each allowance pays for one Jacobian, the forced one first, so a call evaluates at most two.
  // In developer mode the forced one is renewed in every iteration.
  bool forced_allowance = true, first_allowance = true;
  // Set when the measure rose with a reused Jacobian: the next iteration asks
  // for a fresh one, whether or not the measure is above the reference (it
  // is back at the last iterate's, which may well be below it; the old
  // matrix would then only repeat the same rise until the iteration limit).
  bool stalled = false;
  // For n = 3 this allows 45 iterations. Convergence is tested before the limit, so the result of
  // the 45th still counts.
  const i64 most_iterations = 15 * n_;
  for (i64 k = 1;;) {
    if (developer_) {
      forced_allowance = true;
      reinitialise = true;
    }
    if (converged()) {
      error = final_check();
      return;
    }
    reference *= developer_ ? 0.9 : 0.99;
    // A measure at or above the reference is tolerated as long as an allowance is left, because a
    // new Jacobian may still bring it down.
    if ((measure >= reference && !forced_allowance && !first_allowance) || k > most_iterations ||
        (developer_ && measure > reference)) {
      error = fail(homnewton::kNoConvergence);
      return;
    }
    bool evaluated = false;
    const bool wanted = reinitialise || measure > reference || stalled;
    stalled = false;
    if (wanted) {
      if (forced_allowance || first_allowance) {
        (forced_allowance ? forced_allowance : first_allowance) = false;
        evaluated = true;
        // Records the iterate at which the Jacobian is taken, and so has to come before the
        // matrices are built.
        homogenization_copy_volume_arrays(settings_, iw_, hvol::kIterate, hvol::kChangeAtJacobian);
        reinitialise = false;
        if (!quiet_ && !developer_) hom_say("Evaluating Jacobian");
        jacobian_evaluated = true;
        if ((error = build_jacobians()) != 0) return;
      }
    }
    if ((error = linear_solve()) != 0) return;

    homogenization_copy_volume_arrays(settings_, iw_, hvol::kIterate, hvol::kBeforeLineSearch);
    const double f0 = measure;
    double f_half = 0.0, f1 = 0.0;
    // Half and full steps are both tried from the same saved iterate. Their measures, with f0 for
    // a zero step, give the three points from which the third factor is found.
    for (const double lambda : {0.5, 1.0}) {
      if ((error = line_search_update(lambda)) != 0) return;
      if ((error = trial_state(Place::kLineSearch, lambda == 0.5 ? f_half : f1)) != 0) return;
      homogenization_copy_volume_arrays(settings_, iw_, hvol::kBeforeLineSearch, hvol::kIterate);
    }
    const double lambda = newton_third_trial_factor(f0, f_half, f1);
    if (!std::isfinite(lambda)) {
      error = fail(homnewton::kLineSearchFactor);
      return;
    }
    // The third trial becomes the new iterate; its measure is compared with f0 below, not with
    // those of the half and full steps.
    if ((error = line_search_update(lambda)) != 0) return;
    if ((error = trial_state(Place::kLineSearch, measure)) != 0) return;
    say_iteration(k, measure);

    // A rise in the first iteration is accepted. Later, a rise right after a fresh Jacobian ends
    // the call, since another evaluation at the same iterate would give nothing new.
    if (k > 1 && measure > f0) {
      if (evaluated) {
        error = fail(homnewton::kMeasureGrew);
        return;
      }
      // Back to the last iterate; the stalled measure asks for a Jacobian.
      stalled = true;
      ++k;
      homogenization_copy_volume_arrays(settings_, iw_, hvol::kBeforeLineSearch, hvol::kIterate);
      // Properties, fluxes and flux sums still belong to the rejected iterate, so they are
      // computed again for the restored one. This also brings the measure back.
      if ((error = trial_state(Place::kLineSearch, measure)) != 0) return;
      continue;
    }
    ++k;
  }
}

}  // namespace

// One vector for the solution and sixteen for the solvers: n = 3 with 10 volumes needs 17 * 30 =
// 510 reals.
i64 hom_newton_work_reals(i64 n, i64 volumes) { return (kSolverVectors + 1) * n * volumes; }

// Two net values per component and cell, then the property workspace: n = 3, nph = 2 and two cells
// need 12 + 146 = 158 reals.
i64 hom_newton_second_work_reals(i64 n, i64 nph, i64 cells) {
  return 2 * n * cells + property_work_reals(n, nph);
}

// The object is built anew for each call, so what has to last between calls is kept in the
// records, the caller's flags, dt_previous and the start part of second_work.
void mrxdtsolve(i64& error, i64 time_step, i64 settings, Ws iw, Ws rova3, Ws scratch, Ws rez,
                bool& reinitialise, bool& jacobian_evaluated, HomStageFlags& stages, double dt,
                double temperature, double& dt_previous, double* work, double* second_work) {
  Newton newton(time_step, settings, iw, rova3, scratch, rez, dt, temperature, work, second_work);
  newton.solve(error, reinitialise, jacobian_evaluated, stages, dt_previous);
}

}  // namespace vn
