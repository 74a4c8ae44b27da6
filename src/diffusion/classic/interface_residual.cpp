#include "diffusion/classic/interface_residual.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/classic_run_services.hpp"
#include "diffusion/classic/classic_step_services.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/phase_record_queries.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/classic/flux_correction.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/classic/interface_assembly.hpp"
#include "diffusion/interface/interface_equilibria.hpp"
#include "diffusion/interface/interface_routines.hpp"
#include "diffusion/interface/paraequilibrium.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/time_functions.hpp"
#include "diffusion/classic/timestep_trial.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "numerics/solver_status.hpp"
#include "rez/data/iterators.hpp"
#include "rez/data/phases.hpp"
#include "rez/gibbs/outside_services.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/process_services.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Velocities of the lower and upper boundary of every compared region at
// the last full evaluation, two per region.
constexpr std::size_t kVelocityPairs = 80;
std::array<double, 2 * kVelocityPairs> vlcach{};

struct Trial {
  Ws iw, p3, scr, rez;
  i64 m = 0;   // main record
  i64 ts = 0;  // current time step
  double t = 0.0;
  double real(i64 k) const { return loadr(m + k, iw); }
  void set_real(i64 k, double v) const { storr(m + k, iw, v); }
};

void zero(i64 n, double* fvec) { std::fill(fvec, fvec + std::max<i64>(n, 0), 0.0); }

// Temperature and pressure of the trial at time tnew.
void set_conditions(const Trial& c, double tnew) {
  i64 ierr = 0;
  std::array<double, 2> tp{dctemp(tnew, 0.0, ierr, c.iw), 0.0};
  tp[1] = dcpres(tnew, ierr, c.iw);
  puttp(tp.data(), c.rez);
}

// The velocity shortcut: only velocity unknowns, none moved by more than
// the relative tolerance since the last full evaluation. Otherwise the
// cache is refreshed with the current pairs.
bool velocities_unchanged(const Trial& c, const double* x) {
  Ws iw = c.iw;
  const i64 m = c.m;
  bool same = iw[m + mainrec::kEquationsEvaluated] == 1;
  const i64 first_cell = iw[c.ts + tsrec::kFirstCell];
  i64 list = 0;
  if (first_cell > 0) dcgpst(list, first_cell, -1, 0, 0, iw);
  same = same && list == 0;
  for (const i64 lu : chain<UnknownRecord>(iw, iw[m + mainrec::kInterfaces])) {
    if (!same) break;
    same = iw[lu + unkrec::kKind] == unkrec::kVelocity;
  }
  same = same && iw[m + mainrec::kCoarsening] == 0 && iw[dws::kParaequilibrium] == 0;
  for (const i64 lc : chain<CellRecord>(iw, first_cell)) {
    if (!same) break;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      if (iw[lr + linkrec::kInterfacePhases] != 0) same = false;
    }
  }
  // A fresh list of pairs is needed either way when the shortcut is not
  // taken; walk the compared regions once.
  std::size_t i = 0;
  bool within = true;
  std::array<double, 2 * kVelocityPairs> now{};
  for (const i64 lc : chain<DiffusionRecord>(iw, first_cell)) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      if (LinkView(iw, lr).next() <= 0 || iw[lr + linkrec::kBoundary] < 3) continue;
      if (i + 1 >= now.size()) break;
      double v1 = 0.0;
      double v2 = 0.0;
      dgtvel(v1, v2, x, iw[lc + cellrec::kNumber], iw[lr + linkrec::kBoundary], iw, c.rez);
      now[i] = v1;
      now[i + 1] = v2;
      if (v1 * v2 > 0.0 &&
          (std::abs(vlcach[i] / v1 - 1.0) > 2e-6 || std::abs(vlcach[i + 1] / v2 - 1.0) > 2e-6)) {
        within = false;
      }
      i += 2;
    }
  }
  if (same && within) return true;
  std::copy(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(i), vlcach.begin());
  return false;
}

// The grid point of region d whose stored composition is the far field
// of a para-equilibrium record of kind 1, 2 or 3 with parameter p, for an
// interface of velocity vf.
i64 far_field_point(i64 d, i64 kind, double p, double vf, Ws iw) {
  const i64 n = iw[d + regrec::kPoints];
  if (kind == 1) return vf >= 0.0 ? n : 1;
  std::vector<double> z(static_cast<std::size_t>(std::max<i64>(n, 0)), 0.0);
  const i64 grid = iw[d + regrec::kGrid];
  for (i64 k = 1; k <= n && grid > 0; ++k) z[static_cast<std::size_t>(k - 1)] = loadr(grid + k, iw);
  if (n < 1) return 1;
  const double width = z.back() - z.front();
  double x = 0.0;
  if (kind == 2) {
    x = vf > 0.0 ? p / 100.0 * width : width - p / 100.0 * width;
  } else {
    x = vf > 0.0 ? p : width - p;
  }
  x += z.front();
  i64 jl = 0;
  i64 ju = 0;
  dsridx(jl, ju, x, z, n);
  if (kind == 3 && (jl <= 0 || ju >= n)) return vf > 0.0 ? n : 1;
  if (jl <= 0) return 1;
  const double below = std::abs(z[static_cast<std::size_t>(jl - 1)] - x);
  const double above = std::abs(z[static_cast<std::size_t>(ju - 1)] - x);
  return above > below ? jl : ju;
}

// The far-field u-fraction of every non-zero-volume diffusion component
// from the para-equilibrium list into c0: for every cell of the trial in
// chain order one block, in component order, taken from the region of that
// cell which its interface moves into. False, with error 1234 " No record
// for PE-calc" reported, when a component has no record.
bool far_field(const Trial& c, i64 n, const double* x, std::vector<double>& c0) {
  Ws iw = c.iw;
  c0.clear();
  std::vector<i64> records;
  for (i64 e = dffc(c.rez); e != kMissingInt; e = dfnc(e, c.rez)) {
    if (dczvcm(e, c.rez)) continue;
    i64 record = iw[dws::kParaequilibrium];
    while (record > 0 && ParaequilibriumView(iw, record)[perec::kElement] != e) {
      record = ParaequilibriumView(iw, record).next();
    }
    if (record <= 0) {
      st1err(1234, "F", " No record for PE-calc");
      return false;
    }
    records.push_back(record);
  }
  const std::span<const double> unknowns(x, static_cast<std::size_t>(std::max<i64>(n, 0)));
  std::vector<double> yf(static_cast<std::size_t>(kMaxPhaseConstituents), 0.0);
  std::vector<double> ua(static_cast<std::size_t>(kConversionSpecies), 0.0);
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[c.ts + tsrec::kFirstCell])) {
    // The velocity of the cell's interface: the first region record whose
    // predecessor also has a region.
    double vf = 0.0;
    i64 previous = 0;
    for (const i64 l : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 d = iw[l + linkrec::kRegion];
      if (d > 0 && previous > 0) {
        double position = 0.0;
        dgipau(position, vf, cell, iw[l + linkrec::kBoundary], unknowns, iw);
        if (error_pending()) return false;
        break;
      }
      previous = d > 0 ? l : 0;
    }
    // The first region of the cell for an interface moving to lower
    // coordinates, else the last one.
    i64 link = iw[cell + cellrec::kFirstLink];
    if (vf >= 0.0) {
      // By hand: the walk reads each link before the body, to stop one record short.
      for (i64 l = link; l > 0 && LinkView(iw, l).next() > 0; l = LinkView(iw, l).next()) link = l;
    }
    const i64 d = link > 0 ? iw[link + linkrec::kRegion] : 0;
    const i64 lap = d > 0 ? iw[d + regrec::kFirstPhase] : 0;
    for (const i64 record : records) {
      const i64 e = ParaequilibriumView(iw, record)[perec::kElement];
      const i64 kind = ParaequilibriumView(iw, record)[perec::kKind];
      const double p = ParaequilibriumView(iw, record)[perec::kParameter];
      double value = p;
      if (kind >= 1 && kind <= 3) {
        value = 0.0;
        if (lap > 0) {
          iw[c.m + mainrec::kCurrentPhase] = lap;
          dlyfw(d, lap, far_field_point(d, kind, p, vf, iw), yf.data(), iw);
          std::fill(ua.begin(), ua.end(), 0.0);
          spy2au(yf.data(), ua.data(), lap, iw, c.p3, c.rez);
          for (const i64 r : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
            if (iw[r + elrec::kElement] != e) continue;
            KeepPendingError keep;
            const i64 k = ixcspb(lap, iw[r + elrec::kSpecies], iw, c.rez);
            if (error_pending()) reserr();
            if (k >= 1 && k <= kConversionSpecies) value = ua[static_cast<std::size_t>(k - 1)];
          }
        }
      }
      c0.push_back(value);
    }
  }
  return true;
}

// The interface equilibria of the trial at tnew, or with para-equilibrium
// the residual of every cell's interface into pe (one per cell). False when the evaluation ends at once: an error
// of the local equilibria (reported) or a component without
// para-equilibrium record. A failed para-equilibrium stays pending.
bool interface_equilibria(const Trial& c, double tnew, i64 n, double* x, double* u, double* w,
                          std::vector<double>& pe) {
  if (c.iw[dws::kParaequilibrium] != 0) {
    std::vector<double> c0;
    if (!far_field(c, n, x, c0)) return false;
    std::size_t cells = 0;
    for (const i64 cell : chain<DiffusionRecord>(c.iw, c.iw[c.ts + tsrec::kFirstCell])) cells += cell > 0 ? 1 : 0;
    pe.assign(std::max<std::size_t>(cells, 1), 0.0);
    // The cells' outer ends meet in local equilibrium at their common
    // potentials; the composition vector is rebuilt by dpareq after them.
    dcaleq_cell_ends(c.ts, tnew, std::span<const double>(x, static_cast<std::size_t>(std::max<i64>(n, 0))),
                     c.iw, c.p3, c.scr, c.rez);
    if (error_pending()) {
      i64 code = 0;
      sg1err(code);
      return false;
    }
    dpareq(c.ts, x, c0.data(), pe.data(), c.iw, c.p3, c.rez, c.scr, u, w);
    return true;
  }
  dcaleq(c.ts, tnew, std::span<const double>(x, static_cast<std::size_t>(std::max<i64>(n, 0))),
         c.iw, c.p3, c.scr, c.rez, u, w);
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    return false;
  }
  return true;
}

// The value of entry (key, element) of a saved-potentials list; the last
// match wins.
bool saved_value(i64 list, i64 key, i64 element, double& value, Ws iw) {
  bool found = false;
  for (const i64 e : chain<DiffusionRecord>(iw, list)) {
    const SavedPotentialView saved(iw, e);
    if (saved[savedpot::kKey] == key && saved[savedpot::kElement] == element) {
      value = saved[savedpot::kNow];
      found = true;
    }
  }
  return found;
}

// Extrapolates the stored values of the potential unknowns in log time
// from the two earlier steps, by at most the factor 0.85 or its
// reciprocal.
void extrapolate_potentials(const Trial& c, double tnew) {
  Ws iw = c.iw;
  const i64 m = c.m;
  if (iw[m + mainrec::kInnerPotentials] == 0) return;
  i64 before = 0;
  for (const i64 s : chain<DiffusionRecord>(iw, iw[dws::kFirstTimeStep])) {
    if (TimeStepView(iw, s).next() == iw[m + mainrec::kPreviousTimeStep]) before = s;
  }
  if (before == 0) return;
  const double tp = loadr(before + tsrec::kTime, iw);
  if (tp == 0.0) return;
  const bool activities = iw[m + mainrec::kUnknownKind] == 1;
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInnerPotentials])) {
    const i64 key = 1000 * iw[r + unkrec::kSavedCell] + iw[r + unkrec::kSavedBoundary];
    const i64 e = iw[r + unkrec::kElement];
    const double v = loadr(r + unkrec::kValue, iw);
    double va = 0.0;
    double vb = 0.0;
    if (!saved_value(iw[dws::kSavedPotentialsOlderCopy], key, e, va, iw) ||
        !saved_value(iw[dws::kSavedPotentialsCopy], key, e, vb, iw) || v == 0.0) {
      continue;
    }
    if (activities) {
      if (va <= 0.0 || vb <= 0.0) continue;
      va = std::log(va);
      vb = std::log(vb);
    }
    double ve = vb + (va - vb) / (std::log(tp) - std::log(c.t)) * (std::log(tnew) - std::log(c.t));
    if (activities) ve = std::exp(ve);
    double r_ = ve / v;
    if (!std::isfinite(r_)) continue;
    r_ = r_ > 1.0 ? std::min(r_, 1.1764705882352942) : std::max(r_, 0.85);
    storr(r + unkrec::kValue, iw, r_ * v);
  }
}

// The solute-drag model's interface compositions, from a predictor step
// over [t, t + dt] already in u: every inner interface of every cell takes
// the side values of the predicted profiles as its two interface
// compositions (on the side the interface moves into, the mean of what it
// sweeps; on the growing side the interface value itself), the left
// region's upper end and the right region's lower end, element by element
// (REZ element order, the vacancy left out). Then u goes back to the
// stored profiles for the step proper. All interfaces are read from the
// predicted profiles before u is rebuilt, so that the second interface of
// a cell sees the prediction as the first does.
void drag_interface_compositions(const Trial& c, i64 n, const double* x, double dt, double* u,
                                 double* gridw, double* w) {
  Ws iw = c.iw;
  Ws rez = c.rez;
  const i64 header = lgwvok(rez);
  const i64 vacancy = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  std::array<double, 80> cexl{}, fexl{}, cexr{}, fexr{};
  // The side values of one region's first phase into one end word of its
  // element records.
  auto set_end = [&](i64 link, i64 end, const std::array<double, 80>& cex) {
    const i64 lap = iw[iw[link + linkrec::kRegion] + regrec::kFirstPhase];
    std::size_t k = 0;
    i64 e = 0;
    for (ffel(e, rez); e != kMissingInt && k < cex.size(); fnel(e, rez)) {
      if (e == vacancy) continue;
      const double value = cex[k++];
      for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
        if (iw[le + elrec::kElement] == e) storr(le + end, iw, value);
      }
    }
  };
  const std::span<const double> trial(x, static_cast<std::size_t>(std::max<i64>(n, 0)));
  for (const i64 cell : chain<CellRecord>(iw, iw[c.ts + tsrec::kFirstCell])) {
    i64 left = 0;  // the region record before the interface
    for (const i64 right : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      if (left == 0 || LinkView(iw, right).next() <= 0) {
        left = right;
        continue;
      }
      double pos = 0.0;
      double v = 0.0;
      dgipau(pos, v, cell, iw[right + linkrec::kBoundary], trial, iw);
      dgtbcr(right, v, dt, u, gridw, cexr.data(), fexr.data(), iw, c.p3, rez, c.scr);
      dgtbcl(left, v, dt, u, gridw, cexl.data(), fexl.data(), iw, c.p3, rez, c.scr);
      unit_write_line(output_unit(), " before ");
      unit_write_line(output_unit(), " before ");
      const i64 dl = iw[left + linkrec::kRegion];
      const i64 dr = iw[right + linkrec::kRegion];
      if (dl > 0 && dr > 0 && iw[dl + regrec::kFirstPhase] > 0 && iw[dr + regrec::kFirstPhase] > 0) {
        set_end(left, elrec::kRightU, cexl);
        set_end(right, elrec::kLeftU, cexr);
      }
      left = right;
    }
  }
  dmovpr(c.ts, iw, c.p3, rez, u, w);
}

}  // namespace

void f(i64 n, double* x, double* fvec, i64& iflag, Ws iw, Ws p3, Ws scr, Ws rez, double* u,
       double* flux, double* gridw, i64 lw, double* w) {
  Trial c{iw, p3, scr, rez};
  c.m = iw[dws::kMainRecord];
  c.ts = iw[c.m + mainrec::kCurrentTimeStep];
  const i64 m = c.m;
  c.t = loadr(c.ts + tsrec::kTime, iw);
  const double t = c.t;
  const bool fixed_step = iw[m + mainrec::kTimestepControl] == 1;

  // The timestep of the trial.
  double dt = 0.0;
  if (fixed_step) {
    dt = c.real(mainrec::kMaxTimestep);
    c.set_real(mainrec::kTimestep, dt);
  } else {
    dt = c.real(mainrec::kTimestep);
    if (iw[m + mainrec::kTimestepFrozen] == 0 && iw[m + mainrec::kEquationsEvaluated] == 0) {
      dt = std::max(dt, c.real(mainrec::kCarriedTimestep));
      c.set_real(mainrec::kCarriedTimestep, dt);
    }
  }
  const double dt0 = dt;
  const double dmx = dmaxdt(t, iw);
  if (dmx > 0.0) dt = std::min(dt, dmx);
  dt = std::min(dt, c.real(mainrec::kEndTime) - t);
  double tnew = t + dt;
  if (iw[m + mainrec::kTemperatureSource] == 1) {
    const i64 j = iw[iw[m + mainrec::kTemperatureUnknown] + unkrec::kIndex];
    storr(c.ts + tsrec::kTemperature, iw,
          c.real(mainrec::kInitialTemperature) + c.real(mainrec::kTemperatureStep) * x[j - 1]);
  }
  set_conditions(c, tnew);

  std::vector<double> pe;  // the para-equilibrium residual of each cell
  if (!velocities_unchanged(c, x)) {
    if (!interface_equilibria(c, tnew, n, x, u, w, pe)) return;

    if (kabort("F") == 1 || is_cancellation_in_progress()) {
      iw[m + mainrec::kSearchCancelled] = 1;
      zero(n, fvec);
      return;
    }
    if (error_pending()) {
      zero(n, fvec);
      return;
    }

    // The timestep chosen by a trial on the first evaluation.
    dt = fixed_step ? c.real(mainrec::kMaxTimestep) : c.real(mainrec::kTimestep);
    if (!fixed_step && iw[m + mainrec::kTimestepFrozen] == 0 &&
        iw[m + mainrec::kEquationsEvaluated] == 0) {
      i64 flag = kFalse;
      dgetts(flag, iw, u, gridw, flux, rez, lw, w, p3, x);
      dt = c.real(mainrec::kTimestep);
      if (error_pending() || dt == 0.0) {
        zero(n, fvec);
        return;
      }
    }
    tnew = t + dt;
    extrapolate_potentials(c, tnew);

    // The diffusion step, retried with shorter steps when it fails.
    double dtmax = c.real(mainrec::kMaxTimestep);
    if (iw[m + mainrec::kTimestepFrozen] == 0 && dmx > 0.0) dtmax = std::min(dtmax, dmx);
    const double dtmin = c.real(mainrec::kSmallestTimestep);
    dt = std::min(dt, dtmax);
    if (dt < dtmin && iw[m + mainrec::kTimestepFrozen] != 1) dt = dtmin;
    if (t + dt > c.real(mainrec::kEndTime)) dt = c.real(mainrec::kEndTime) - t;
    i64 err = 0;
    bool retried = false;
    for (;;) {
      if (err != 0) {
        reserr();
        if (dt == dtmin) {
          st2err(1880, "F     ", "ERROR IN ZUZAVO");
          zero(n, fvec);
          return;
        }
        st1err(1880, "F     ", "ERROR IN ZUZAVO");
        reserr();
        dt = retried ? dtmin : std::max(dt / 20.0, dtmin);
        retried = true;
        err = 0;
        dmovpr(c.ts, iw, p3, rez, u, w);
        if (vokdbg.level > 0) write_list(output_unit(), {" TRYING DT = ", dt});
        c.set_real(mainrec::kCarriedTimestep, std::min(4.0 * dt, dtmax));
      }
      c.set_real(mainrec::kTimestep, dt);
      tnew = t + dt;
      if (!fixed_step && iw[m + mainrec::kTimestepFrozen] == 0 &&
          std::abs((dt0 - dt) / dt) > c.real(mainrec::kMaxRelativeError) / 10.0) {
        set_conditions(c, tnew);
        if (!interface_equilibria(c, tnew, n, x, u, w, pe)) return;
        if (error_pending()) {
          zero(n, fvec);
          return;
        }
      }
      set_conditions(c, tnew);
      // Every region over [t, tnew]; false when the step failed and is
      // to be retried (failures count as success while the solve accepts
      // residuals as they come).
      const auto diffusion_step = [&] {
        err = 0;
        double t0 = t;
        double t1 = tnew;
        dcmuld(t0, t1, c.ts, 0, err, iw, rez, u, gridw, flux, lw, w, p3, x);
        iflag = err;
        if ((error_pending() || err != 0) && vokitr.state == 0) {
          if (err == 0) err = 1;
          return false;
        }
        return true;
      };
      if (iw[m + mainrec::kSoluteDrag] != 0) {
        if (!diffusion_step()) continue;
        drag_interface_compositions(c, n, x, dt, u, gridw, w);
      }
      if (diffusion_step()) break;
    }
  }

  // The residual assembly of the trial.
  TrialState trial;
  trial.t = t;
  trial.dt = dt;
  trial.tnew = t + dt;
  trial.pe_residuals = pe;
  assemble_interface_residual(n, x, fvec, trial, iw, p3, scr, rez, u, gridw);
}

}  // namespace vn
