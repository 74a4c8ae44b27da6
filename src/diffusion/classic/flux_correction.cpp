/*
 * Turns the end fluxes left by the diffusion step into the fixed fluxes stored per element, adding
 * what the motion of a region's ends does to the profiles. dcdepf walks the cells, regions and
 * matrix phases twice: the first pass writes the independent elements through dcorfr and dcorfl,
 * the second sums those results into the dependent ones, so the order of the passes matters. Both
 * entry points share end_correction, which treats a consumed end and a growing end separately. The
 * arrays w and work and the copy area of u are scratch, overwritten from one correction to the
 * next.
 */
#include "diffusion/classic/flux_correction.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/classic/profile_remap.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "diffusion/data/interface_side_values.hpp"
#include "diffusion/data/site_fraction_conversions.hpp"
#include "diffusion/interface/stoichiometric_phases.hpp"
#include "diffusion/classic/timestep_trial.hpp"
#include "diffusion/data/u_fraction_conversions.hpp"
#include "numerics/solver_status.hpp"
#include "support/console_units.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Integral of a profile over a grid between two limits (amount only).
double integral(double a, double b, std::span<const double> y, std::span<const double> z, i64 m) {
  double sum = 0.0, total = 0.0;
  dinteg(a, b, y, z, static_cast<i64>(z.size()), sum, total, m);
  return sum;
}

// Kept between calls, as the short integrals' grids and profiles.
struct CorrectionWork {
  std::array<double, kConversionElements + 1> u0{};
  std::array<double, kProfileConstituents> yf{};
  std::array<double, 3> grid{}, profile{};
};
// One instance serves every call, so two corrections must not run at the same time.
CorrectionWork work;

void trace(const char* text, double fout) {
  if (vokdbg.level == 0) return;
  logtofileandfirelogevent(output_unit(), list_directed({text, fout}));
}

// The element's stored u-fraction at grid point ipt of its region.
double stored_end_value(i64 lrg, i64 lap, i64 c, i64 ipt, Ws iw, Ws p3, Ws rez) {
  const i64 main = iw[dws::kMainRecord];
  work.u0.fill(0.0);
  // With a second matrix, dctauf fills u0 by element number, so the c-th independent element is
  // looked up first and a failed search gives 0. In the other branch the converted values are read
  // by c itself.
  if (iw[main + mainrec::kSecondMatrix] == 1) {
    i64 count = 0;
    i64 e = -1;
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      if (iw[le + elrec::kRole] == 1 && ++count == c) {
        e = iw[le + elrec::kElement];
        break;
      }
    }
    dctauf(lrg, ipt, work.u0.data(), iw, p3, rez);
    return e >= 0 && e <= kConversionElements ? work.u0[static_cast<std::size_t>(e)] : 0.0;
  }
  work.yf.fill(0.0);
  dlyfw(lrg, lap, ipt, work.yf.data(), iw);
  spy2ie(work.yf.data(), work.u0.data(), lap, iw, Ws(), rez);
  return c >= 1 && c <= kConversionElements ? work.u0[static_cast<std::size_t>(c - 1)] : 0.0;
}

// Compares the amount near one end before and after the grid moves. With D the gain in amount, the
// lower end gets +f * D and the upper end -f * D, in the consumed and in the growing branch alike.
// A return before the final assignment leaves fout at 0, meaning no correction.
void end_correction(bool lower, double vl, double vr, double dt, i64 rr, i64 lap, i64 k, i64 mm,
                    double& fout, i64 c, double* w, double* u, Ws iw, Ws p3, Ws rez) {
  fout = 0.0;
  // An element without a block of the composition vector has no profile
  // to carry.
  if (k <= 0) return;
  const i64 m = iw[dws::kGeometry];
  const double g = geometry_factor(m);
  const i64 main = iw[dws::kMainRecord];
  const double f = loadr(main + mainrec::kFluxCorrection, iw);
  const i64 lrg = iw[rr + linkrec::kRegion];
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 grid = iw[lrg + regrec::kGrid];
  // Reloaded on each call because the scaling below overwrites the offsets; the next n reals of w
  // take the moved grid.
  for (i64 i = 1; i <= n; ++i) w[i - 1] = loadr(grid + i, iw);
  const double x0 = loadr(rr + linkrec::kPosition, iw);
  const double xr = w[n - 1] + x0;
  iw[main + mainrec::kCurrentPhase] = lap;
  // u(j) is the composition vector's entry j (1-based).
  auto at = [u](i64 j) -> double& { return u[j - 1]; };
  // The copy area starts as the old profile. Linear grid motion moves only the coordinates and
  // integrates these same values over them.
  std::copy(u + k - 1, u + k - 1 + n, u + k + mm - 1);

  // Read before the loop, which overwrites w[n - 1]. Coordinates are then in units of the last
  // offset: offsets 0, 1, 2 at x0 = 4 become 2, 2.5, 3.
  const double wd = w[n - 1];
  for (i64 i = 0; i < n; ++i) w[i] = (w[i] + x0) / wd;
  double svl = vl / wd, svr = vr / wd;
  const double* x = w;
  double* xn = w + n;
  const double xln = x[0] + svl * dt;
  const double xrn = x[n - 1] + svr * dt;
  const i64 ipt = lower ? 1 : n;
  const double u0 = stored_end_value(lrg, lap, c, ipt, iw, p3, rez);
  const double xe = x[ipt - 1];
  // The end's area in scaled coordinates. For m of 1 or 2 it is 0 when the end lies at coordinate
  // 0, and the return below then also avoids a division by 0.
  const double ag = m == 0 ? 1.0 : m == 1 ? g * xe : g * xe * xe;
  if (ag == 0.0) return;  // an end of no area carries no flux

  const std::span<const double> old_grid(x, static_cast<std::size_t>(n));
  const std::span<const double> old_profile(u + k - 1, static_cast<std::size_t>(n));
  const std::span<const double> new_grid(xn, static_cast<std::size_t>(n));
  const std::span<const double> new_profile(u + k + mm - 1, static_cast<std::size_t>(n));
  // The end moves into the region, and the region still has some width after dt.
  const bool consumed = lower ? svl > 0.0 && xrn > xln : svr < 0.0 && xrn > xln;

  if (consumed) {
    // The split point: the middle, or where the linear velocity field of
    // the two ends is zero when both ends move inward.
    const bool split = lower ? svr < 0.0 : svl > 0.0;
    // With svl = 0.3 and svr = -0.1 this gives 0.75, where 0.25 * 0.3 - 0.75 * 0.1 = 0. The signs
    // are opposite in the split case, so the divisor is positive.
    const double xi = split ? svl / (svl - svr) : 0.5;
    const double xc = x[0] + xi * (x[n - 1] - x[0]);
    // When both ends move inward, both calls use the same xc, so no part of the region is counted
    // for both ends.
    const double s1 = lower ? integral(x[0], xc, old_profile, old_grid, m)
                            : integral(xc, x[n - 1], old_profile, old_grid, m);
    if (vokgs.linear_grid_motion != 0) {
      // Outward motion of the opposite end is taken as 0, so it does not stretch the grid. Point
      // velocities run linearly from ml to mr: 0.2 and 0 move the midpoint at 0.1.
      const double ml = lower ? svl : std::max(0.0, svl);
      const double mr = lower ? std::min(0.0, svr) : svr;
      for (i64 i = 0; i < n; ++i) {
        xn[i] = x[i] + dt * ((x[i] - x[0]) * mr + (x[n - 1] - x[i]) * ml) / (x[n - 1] - x[0]);
      }
    } else if (lower) {
      i64 split = 0;
      dnewgr(n, svl, svr, dt, m, split, x, u + k - 1, xn, u + k + mm - 1, u + k + mm + n - 1,
             u + k + mm + 2 * n - 1);
    } else {
      i64 split = 0;
      dnewgl(n, svl, svr, dt, m, split, x, u + k - 1, xn, u + k + mm - 1, u + k + mm + n - 1,
             u + k + mm + 2 * n - 1);
    }
    double third = 0.0;
    // wd brings the scaled width back to stored units. A region no wider than the minimum, 2.7e-15
    // for m = 2, gets no correction.
    if (drgmns(m, third) >= (xn[n - 1] - xn[0]) * wd) return;
    double s1p = 0.0, s1pp = 0.0;
    if (lower) {
      s1p = integral(xn[0], xc, new_profile, new_grid, m);
      work.grid[0] = x[0];
      work.grid[1] = xn[0];
      work.profile[0] = at(k);
      work.profile[1] = u0;
      // s1p and s1pp together span x[0] to xc, the same range as s1, so the difference shows the
      // change in the profile and not the strip lost to the boundary.
      s1pp =
          integral(x[0], xn[0], std::span(work.profile).first(2), std::span(work.grid).first(2), m);
      fout = f * ((s1p + s1pp - s1) * wd / dt) / ag;
    } else {
      s1p = integral(xc, xn[n - 1], new_profile, new_grid, m);
      work.grid[0] = xn[n - 1];
      work.grid[1] = x[n - 1];
      work.profile[0] = at(k + n - 1);
      work.profile[1] = u0;
      s1pp = integral(xn[n - 1], x[n - 1], std::span(work.profile).first(2),
                      std::span(work.grid).first(2), m);
      fout = -f * ((s1p + s1pp - s1) * wd / dt) / ag;
    }
    return;
  }

  // A growing or resting end: the end value carried out flat over the
  // new part against the straight line to the next point.
  if (lower) {
    // True means that points are added instead of the end point being moved. They carry the old
    // end value, so the profile stays flat over the new part and needs no correction.
    if (dchklm(lrg, vl, dt, xr, iw)) return;
    if (!(svl < 0.0 && xln > 0.0)) return;
    work.grid = {xln, x[0], x[1]};
    work.profile = {at(k), at(k), at(k + 1)};
    const double s1 = integral(xln, x[1], work.profile, work.grid, m);
    // Dropping the old end point leaves one straight line from xln to x[1]. For m = 0, x = 1, 2,
    // xln = 0.9 and values 2, 1, s1 is 0.2 + 1.5 = 1.7, s1b is 1.65 and fout is -f * 0.05 * wd /
    // dt.
    work.grid[1] = x[1];
    work.profile[1] = at(k + 1);
    const double s1b =
        integral(xln, x[1], std::span(work.profile).first(2), std::span(work.grid).first(2), m);
    fout = -f * ((s1 - s1b) * wd / dt) / ag;
    trace(" DCHKLM T, FCORR = ", fout);
  } else {
    if (dchkrm(lrg, n, vr, dt, xr, iw)) return;
    if (!(svr > 0.0 && xrn > x[n - 1])) return;
    work.grid = {x[n - 2], x[n - 1], xrn};
    work.profile = {at(k + n - 2), at(k + n - 1), at(k + n - 1)};
    const double s1 = integral(x[n - 2], xrn, work.profile, work.grid, m);
    // The profile needs no change here, since its second entry already holds the end value that
    // xrn carries.
    work.grid[1] = xrn;
    const double s1b =
        integral(x[n - 2], xrn, std::span(work.profile).first(2), std::span(work.grid).first(2), m);
    fout = f * ((s1 - s1b) * wd / dt) / ag;
    trace(" DCHKRM T, FCORR = ", fout);
  }
}

}  // namespace

void dcorfr(double vl, double vr, double dt, i64 rr, i64 lap, i64 k, i64 m, double& fout, i64 c,
            double* w, double* u, Ws iw, Ws p3, Ws rez) {
  end_correction(true, vl, vr, dt, rr, lap, k, m, fout, c, w, u, iw, p3, rez);
}

void dcorfl(double vl, double vr, double dt, i64 rr, i64 lap, i64 k, i64 m, double& fout, i64 c,
            double* w, double* u, Ws iw, Ws p3, Ws rez) {
  end_correction(false, vl, vr, dt, rr, lap, k, m, fout, c, w, u, iw, p3, rez);
}

void dcdepf(i64 lts, double* w, const double* x, double dt, double* u, Ws iw, Ws p3, Ws rez) {
  if (lts <= 0) return;
  const i64 main = iw[dws::kMainRecord];
  const i64 mm = iw[main + mainrec::kGridUnknowns];
  // Independent elements: the diffusion step's fluxes plus the corrections
  // of the moving ends.
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      double vl = 0.0, vr = 0.0;
      dgtvel(vl, vr, x, iw[lc + cellrec::kNumber], iw[lr + linkrec::kBoundary], iw, rez);
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kType] != phrec::kMatrix || dcidn(iw[lap + phrec::kPhase], rez))
          continue;
        i64 c = 0;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[le + elrec::kRole] != 1) continue;
          // Counted even when k is 0 or less. stored_end_value finds the element again by the same
          // count over the same chain, so both tests must stay alike.
          ++c;
          const i64 k = iw[le + elrec::kUnknowns];
          double fr = 0.0, fl = 0.0;
          if (!dzero(vl)) dcorfr(vl, vr, dt, lr, lap, k, mm, fr, c, w, u, iw, p3, rez);
          if (!dzero(vr)) dcorfl(vl, vr, dt, lr, lap, k, mm, fl, c, w, u, iw, p3, rez);
          // Set from the step's flux, not added to the previous fixed flux, so a repeated call
          // does not accumulate corrections. With a resting end the flux is copied unchanged.
          storr(le + elrec::kLowerFixedFlux, iw, loadr(le + elrec::kLowerFlux, iw) + fr);
          storr(le + elrec::kUpperFixedFlux, iw, loadr(le + elrec::kUpperFlux, iw) + fl);
        }
      }
    }
  }
  // Dependent elements: what the independent ones carry the other way.
  const i64 header = lgwvok(rez);
  const i64 vac = header > 0 ? rez[header + ddr::kVacancyElement] : kMissingInt;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kType] != phrec::kMatrix) continue;
        const i64 iph = iw[lap + phrec::kPhase];
        double d1 = 0.0, d2 = 0.0;
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          // Independent fluxes of 3 and -1 give d1 = -2. Elements for which dczvcm holds stay out
          // of the sum.
          if (iw[le + elrec::kRole] != 1 || dczvcm(iw[le + elrec::kElement], rez)) continue;
          d1 -= loadr(le + elrec::kLowerFixedFlux, iw);
          d2 -= loadr(le + elrec::kUpperFixedFlux, iw);
        }
        for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          const i64 e = iw[le + elrec::kElement];
          if (iw[le + elrec::kRole] != 0 || e == vac) continue;
          if (ielsip(e, iph, rez) && dcmfie(iph, e, iw, 0, rez)) continue;
          const bool zero_volume = dczvep(e, iph, rez);
          storr(le + elrec::kLowerFixedFlux, iw, zero_volume ? 0.0 : d1);
          storr(le + elrec::kUpperFixedFlux, iw, zero_volume ? 0.0 : d2);
        }
      }
    }
  }
}

}  // namespace vn
