/*
 * Chooses the length of the next time step by step doubling: the same interval is computed once as
 * a full step and once as two half steps, and the difference between the results sets the size.
 * dgetts drives this, keeping the two results in consecutive blocks of u, which must hold twice
 * the number of grid unknowns. trial_step_ratio turns the difference into a scaling factor, and
 * dgdtmn supplies a lower limit from grid spacing and diffusivities. Limits and results pass
 * through the main record in iw, so that record must be filled beforehand. dgtvel stands apart and
 * reads interface velocities out of the solved unknowns.
 */
#include "diffusion/classic/timestep_trial.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "diffusion/data/conversion_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/phase_definition.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "numerics/solver_status.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Largest number of failed trial steps in one call; the retries shorten the
// step to the smallest one, which the stability bound may raise again.
constexpr int kMaxTrialFailures = 10;

// Runs one trial diffusion step of the whole time step over [t0, t1] into
// the block at offset off. False on failure (outside the accepting mode).
bool trial_step(double t0, double t1, i64 lts, i64 off, Ws iw, double* u, double* gridw,
                double* flux, Ws rez, i64 lw, double* w, Ws p3, const double* x) {
  i64 err = 0;
  // The switch is global and is raised only around this call, so a later diffusion step does not
  // run as a trial.
  veltst.trial = kSwitchSet;
  dcmuld(t0, t1, lts, off, err, iw, rez, u, gridw, flux, lw, w, p3, x);
  veltst.trial = 0;
  // With vokitr.state nonzero the step counts as passed even when err is set, so dgetts compares
  // the blocks instead of shortening the step.
  return err == 0 || vokitr.state != 0;
}

}  // namespace

// Returns the factor by which the tried step may be multiplied, taken from the most demanding
// component. Only components differing by more than tol_a take part; count tells how many did, and
// with none the result stays at 1e14. With theta 1, tol_r 0.05 and values 1.01 and 0.99, q is 1, c
// is 0.0125 and the factor is 0.0125 * 2 / 0.02 = 1.25.
double trial_step_ratio(double theta, double tol_r, double tol_a, const double* full,
                        const double* halves, i64 n, i64& count) {
  // The local error of a step of order q scales as dt^(q+1), so the
  // difference of the two results tells how far the step may go.
  const double q = theta < 0.5 ? 1.0 + 2.0 * theta : 3.0 - 2.0 * theta;
  const double c = 0.5 * tol_r * (1.0 - std::pow(2.0, -q));
  double ratio = 1.0 / 1e-14;
  count = 0;
  for (i64 i = 0; i < n; ++i) {
    const double y1 = full[i];
    const double y2 = halves[i];
    if (std::abs(y1 - y2) > tol_a) {
      ratio = std::min(ratio, std::pow(c * std::abs((y1 + y2) / (y1 - y2)), 1.0 / q));
      ++count;
    }
  }
  return ratio;
}

// Repeats trials until a step is accepted, then stores it in the main record. When it gives up
// with an error it returns before the store, so both stored timesteps keep their former values.
void dgetts(i64& flag, Ws iw, double* u, double* gridw, double* flux, Ws rez, i64 lw, double* w,
            Ws p3, const double* x) {
  flag = kFalse;
  veltst.geometry = iw[dws::kGeometry];
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  const i64 nblock = iw[m + mainrec::kGridUnknowns];
  auto real = [&](i64 k) { return loadr(m + k, iw); };
  const double tol_r = real(mainrec::kMaxRelativeError);
  const double tol_a = real(mainrec::kMaxAbsoluteError);
  const double dtmax = real(mainrec::kMaxTimestep);
  const double dtmin = real(mainrec::kSmallestTimestep);
  const double theta = real(mainrec::kImplicity);  // implicitness of the scheme
  const double factor = real(mainrec::kMaxTimestepChange);

  int trials = 0;
  int failures = 0;
  bool retried = false;
  double dt = real(mainrec::kCarriedTimestep);
  double estimate = 0.0;
  i64 count = 0;
  for (;;) {
    const double t = loadr(lts + tsrec::kTime, iw);
    // A temperature function that sets no bound gives no positive value.
    const double bound = dmaxdt(t, iw);
    if (bound > 0.0) dt = std::min(dt, bound);
    const double end = real(mainrec::kEndTime);
    if (end - t > 0.0) dt = std::min(dt, end - t);
    double dn = 0.0;
    dgdtmn(lts, dn, iw, p3, rez, gridw);
    // The stability limit may lengthen the trial at most tenfold per pass: with dt 1 and dn 50 the
    // trial uses 10.
    if (dn > dt) dn = std::min(dn, 10.0 * dt);
    dt = std::max(dt, dn);
    if (vokdbg.level > 0) write_list(output_unit(), {" TRYING DT = ", dt});

    // The full step in the first block, two half steps in the second.
    bool ok = trial_step(t, t + dt, lts, 0, iw, u, gridw, flux, rez, lw, w, p3, x);
    if (ok) {
      dmovpr(lts, iw, p3, rez, u + nblock, w);
      // Both half steps write to the second block and start again from t, leaving the full step's
      // result in the first block for the comparison.
      ok = trial_step(t, t + 0.5 * dt, lts, nblock, iw, u, gridw, flux, rez, lw, w, p3, x) &&
           trial_step(t + 0.5 * dt, t + dt, lts, nblock, iw, u, gridw, flux, rez, lw, w, p3, x);
    }
    if (!ok) {
      ++failures;
      reserr();
      // The exact comparison works because a retry assigns dtmin itself. The failure count is
      // still needed, since dgdtmn can lift dt above dtmin on every pass.
      if (dt == dtmin || failures >= kMaxTrialFailures) {
        st2err(1880, "DGETTS", "ERROR IN ZUZAVO");
        return;
      }
      st1err(1880, "DGETTS", "ERROR IN ZUZAVO");
      reserr();
      // The first failure divides the step by 20, but not below dtmin; a second one goes straight
      // to dtmin.
      dt = retried ? dtmin : std::max(dt / 20.0, dtmin);
      write_list(output_unit(), {""});
      write_list(output_unit(), {" TRYING A SMALLER TIMESTEP "});
      write_list(output_unit(), {""});
      retried = true;
      dmovpr(lts, iw, p3, rez, u, w);
      dmovpr(lts, iw, p3, rez, u + nblock, w);
      continue;
    }

    const double ratio = trial_step_ratio(theta, tol_r, tol_a, u, u + nblock, nblock, count);
    estimate = ratio * dt;
    dmovpr(lts, iw, p3, rez, u, w);
    ++trials;
    // After a failure the step that finally worked is taken as it is, without extrapolating from
    // the error ratio.
    if (retried) {
      estimate = dt;
      break;
    }
    if (estimate > dtmax) {
      estimate = dtmax;
    } else if (estimate < dtmin) {
      // A ratio beyond a factor of ten either way is too far to extrapolate, so the estimate is
      // tried itself. The third successful trial is accepted regardless.
      estimate = dtmin;
    } else if (std::abs(std::log10(ratio)) > 1.0 && trials < 3) {
      dt = estimate;
      continue;
    }
    // Within a factor of the step of the previous timestep.
    const double last = real(steprec::kAcceptedTimestep);
    // With factor 2 and a last step of 10, an estimate of 50 becomes 20 and one of 3 becomes 5.
    // Without a positive last step there is nothing to compare with.
    if (last > 0.0 && std::abs(std::log10(estimate / last)) >= std::log10(factor)) {
      estimate = estimate > last ? last * factor : last / factor;
    }
    break;
  }
  double dn = 0.0;
  dgdtmn(lts, dn, iw, p3, rez, gridw);
  if (vokdbg.level > 0) write_list(output_unit(), {" dt = ", estimate, " (", dn, ")"});
  estimate = std::max(dn, estimate);
  // No component differed measurably, so the ratio carries no information; growth is then held to
  // 100 times the tried step.
  if (count == 0 && estimate > 1000.0 * dt) estimate = 100.0 * dt;
  storr(m + mainrec::kTimestep, iw, estimate);
  // The carried value is where the trials of a later call begin. It lies above the accepted step
  // so that the step can grow: factor 2, estimate 5 and dtmax 12 give min(24, 20) = 20.
  storr(m + mainrec::kCarriedTimestep, iw, std::min(dtmax * factor, estimate * factor * factor));
}

// Finds the smallest h*h/(2D), the classic stability limit of an explicit scheme, over the matrix
// phases, evaluated at the narrowest grid interval of their region. The result is never below the
// smallest timestep. work is overwritten with grid coordinates and must hold the points of the
// largest region.
void dgdtmn(i64 lts, double& dt, Ws iw, Ws p3, Ws rez, double* work) {
  const i64 m = iw[dws::kMainRecord];
  dt = loadr(m + mainrec::kSmallestTimestep, iw);
  // A failure is reported and cleared; dt stays the smallest timestep.
  auto stop_quietly = [] {
    i64 code = 0;
    sg1err(code);
    reserr();
  };
  // The search starts from the maximum timestep, so that value is returned when no phase
  // contributes a positive diffusivity.
  double smallest = loadr(m + mainrec::kMaxTimestep, iw);
  {
    const double t = loadr(lts + tsrec::kTime, iw);
    i64 ierr = 0;
    std::array<double, 2> tp{dctemp(t, 0.0, ierr, iw), 0.0};
    tp[1] = dcpres(t, ierr, iw);
    puttp(tp.data(), rez);
    if (error_pending()) return stop_quietly();
  }
  std::vector<double> y1;
  std::vector<double> y2;
  std::vector<double> uf(kPdefComponents);
  std::vector<double> zeros(kPdefComponents, 0.0);
  std::vector<double> ones(kPdefComponents, 1.0);
  std::vector<double> fv(kPdefComponents);
  std::vector<double> cv(kPdefComponents);
  std::vector<double> g(static_cast<std::size_t>(kPdefComponents * kPdefComponents));
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      const i64 grid = iw[lrg + regrec::kGrid];
      const i64 n = iw[lrg + regrec::kPoints];
      if (grid <= 0 || n < 1) continue;
      for (i64 i = 1; i <= n; ++i) work[i - 1] = loadr(grid + i, iw);
      // Coordinates 0, 1, 1.5, 3 take d from 3 to 1 to 0.5 and leave narrowest at 2, the 1-based
      // left point of the interval. Among equal widths the first one found is kept.
      double d = work[n - 1];
      i64 narrowest = n - 1;
      for (i64 i = 1; i <= n - 1; ++i) {
        if (d > work[i] - work[i - 1]) {
          d = work[i] - work[i - 1];
          narrowest = i;
        }
      }
      const double h = 0.5 * d * d;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kType] != phrec::kMatrix || dcidn(iw[lap + phrec::kPhase], rez)) {
          continue;
        }
        // This changes the main record, and the last phase visited remains current after the
        // return.
        iw[m + mainrec::kCurrentPhase] = lap;
        const i64 sites = iw[lap + phrec::kSiteFractions];
        const auto nc =
            static_cast<std::size_t>(std::max<i64>(sites > 0 ? iw[sites + kArrayCount] : 0, 1));
        y1.assign(std::max<std::size_t>(nc, kPdefComponents), 0.0);
        y2.assign(y1.size(), 0.0);
        dlyfw(lrg, lap, narrowest, y1.data(), iw);
        if (!error_pending()) dlyfw(lrg, lap, narrowest + 1, y2.data(), iw);
        if (error_pending()) return stop_quietly();
        // The diffusivity is evaluated at the middle of the interval, from the mean of the values
        // at its two end points.
        for (std::size_t k = 0; k < y1.size(); ++k) y1[k] = 0.5 * (y1[k] + y2[k]);
        spy2ie(y1.data(), uf.data(), lap, iw, Ws(), rez);
        i64 k = 0;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[le + elrec::kRole] == 1) ++k;
        }
        if (error_pending()) return stop_quietly();
        if (k == 0) continue;
        // Invalidating the key keeps pdef from reusing a conversion cached for another phase or
        // composition.
        dphd00.key = kConversionCacheInvalid;
        pdef(0, k, 1, narrowest, 0.0, uf.data(), zeros.data(), fv.data(), g.data(), cv.data(),
             ones.data(), lc, lr, 1, rez, p3, iw);
        if (error_pending()) return stop_quietly();
        for (i64 j = 0; j < k; ++j) {
          // Only the diagonal of the k by k matrix is used. With d 0.5, h is 0.125, and a diagonal
          // entry of 0.25 limits the step to 0.5.
          const double djj = g[static_cast<std::size_t>(j * k + j)];
          if (djj > 0.0) smallest = std::min(smallest, h / djj);
        }
      }
    }
  }
  dt = std::max(smallest, dt);
}

// Returns in v1 and v2 the velocities of the boundaries numbered ord and ord + 1 in the given
// cell. A boundary without a matching velocity record gives zero.
void dgtvel(double& v1, double& v2, const double* x, i64 cell, i64 ord, Ws iw, Ws /*rez*/) {
  v1 = 0.0;
  v2 = 0.0;
  const i64 m = iw[dws::kMainRecord];
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInterfaces])) {
    const i64 b = iw[r + unkrec::kVelocityRecord];
    if (b <= 0 || iw[r + unkrec::kCell] != cell) continue;
    const i64 right = iw[b + unkrec::kRightRegion];
    if (right <= 0) continue;
    // The stored index is 1-based, and the unknown is held scaled, so it must be multiplied by its
    // scale to give the velocity.
    const double v = loadr(b + unkrec::kScale, iw) * x[iw[b + unkrec::kVelocityIndex] - 1];
    if (iw[right + linkrec::kBoundary] == ord) v1 = v;
    if (iw[right + linkrec::kBoundary] == ord + 1) v2 = v;
  }
}

}  // namespace vn
