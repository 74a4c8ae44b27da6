/*
 * Picks scale factors for the equations and unknowns of a diffusion step, and folds solved
 * unknowns back into the stored values. The three scaling routines evaluate the residual function
 * with unknowns at 1 and again slightly displaced, and take powers of ten from what they observe.
 * dcsfbqx fills the scale record with one factor per equation, while dcsfab and dcsfcf write a
 * factor into each matching unknown's own record. drescl goes the other way: it turns a solved x
 * into new stored values and start values. They share the main record, the error state and global
 * markers that are set only around an evaluation.
 */
#include "diffusion/classic/equation_scaling.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/database.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/interface_assembly.hpp"
#include "diffusion/classic/interface_residual.hpp"
#include "diffusion/classic/region_diffusion_step.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "numerics/solver_status.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// Any evaluation started here runs with vokrsu.state at this value, and those of dcsfcf have
// veltst.trial at it too; both go back to 0 afterwards.
constexpr i64 kMarker = 4711;
// The one error code that evaluation_failed clears without stopping the scaling.
constexpr i64 kFluxFailure = 9876;
// In dcsfbqx this code leads to one more evaluation with another implicity before it counts as a
// failure.
constexpr i64 kIntegrationFailure = 1880;

// Bundles the arguments of an evaluation so that it can be repeated with one call. It owns
// nothing: x, fres and the work arrays belong to the caller and must outlive it. The objects are
// built by position, so the member order must match those initialisers. iflag survives the call,
// and dcsfcf reads it to decide on a retry.
struct Residual {
  i64 neq;
  double* x;
  double* fres;
  Ws iw, p3, scr, rez;
  double* u;
  double* flux;
  double* gridw;
  i64 lw;
  double* w;
  i64 iflag = 0;
  // One evaluation into out, with the scaling marker set around it.
  void operator()(double* out) {
    vokrsu.state = kMarker;
    f(neq, x, out, iflag, iw, p3, scr, rez, u, flux, gridw, lw, w);
    vokrsu.state = 0;
  }
};

i64 pending() { return fel1.code; }

// A failed evaluation: a flux failure is cleared (the scaling goes on);
// any other error is cleared and reported under the routine's name. True
// when the scaling must stop.
bool evaluation_failed(std::string_view routine) {
  // The code is saved first because reserr clears it, and the flux failure is recognised from the
  // saved copy.
  const i64 code = pending();
  if (code == 0) return false;
  reserr();
  if (code == kFluxFailure) return false;
  st1err(1234, routine, "ERROR EVALUTING FUNCTION");
  return true;
}

// A fresh equation scale record of neq scales 1 at main-record word 80.
void new_scale_record(i64 neq, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  // l refers to the word in the main record itself, so the new record's index is in place as soon
  // as dtake sets it.
  i64& l = iw[m + mainrec::kScaleFactors];
  // The size released is the old count plus 2, matching the neq + 2 words taken below, so the
  // count word must stay intact for as long as the record lives.
  if (l > 0) drels(l, iw[l + kArrayCount] + 2, iw);
  l = 0;
  dtake(l, std::max<i64>(neq, 0) + 2, iw);
  iw[l + kArrayCount] = neq;
  for (i64 k = 1; k <= neq; ++k) storr(l + kArrayCount + k, iw, 1.0);
}

// k counts from 1, unlike the C arrays. Without a record, or with k out of range, nothing is
// written.
void set_scale(i64 k, double s, Ws iw) {
  const i64 l = iw[iw[dws::kMainRecord] + mainrec::kScaleFactors];
  if (l > 0 && k >= 1 && k <= iw[l + kArrayCount]) storr(l + kArrayCount + k, iw, s);
}

// Unknowns are relative corrections: 1 leaves a stored value as it is.
void all_ones(i64 neq, double* x) { std::fill(x, x + std::max<i64>(neq, 0), 1.0); }

// The records of a block, from main-record word `head` to the end of the
// chain, of the given kind.
template <typename F>
void each_record(Ws iw, i64 head, i64 kind, F&& fn) {
  const i64 m = iw[dws::kMainRecord];
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + head])) {
    // fn cannot end the walk; a caller that wants to stop has to make its later calls do nothing,
    // as dcsfab does with a flag.
    if (iw[r + unkrec::kKind] == kind) fn(r);
  }
}

// The largest outer-end flux of every independent element over the cells
// of the current step (the last region's matrix upper-end flux).
void outer_fluxes(Ws iw, std::array<double, 81>& flux) {
  flux.fill(0.0);
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    i64 last = 0;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 next = LinkView(iw, lr).next();
      // Finds the link whose successor is the final one. In a chain L1, L2, L3 that is L2; a cell
      // with a single link yields none and is skipped.
      if (next > 0 && LinkView(iw, next).next() <= 0) last = lr;
    }
    const i64 ldef = last > 0 ? iw[last + linkrec::kRegion] : 0;
    const i64 lap = ldef > 0 ? iw[ldef + regrec::kFirstPhase] : 0;
    if (lap <= 0) continue;
    for (const i64 le : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
      const i64 e = iw[le + elrec::kElement];
      const double j = loadr(le + elrec::kUpperFlux, iw);
      // The bounds keep e inside the 81 entries. Elements with another role or a zero flux leave
      // the array alone.
      if (iw[le + elrec::kRole] != 1 || dzero(j) || e < 0 || e > 80) continue;
      flux[static_cast<std::size_t>(e)] = std::max(flux[static_cast<std::size_t>(e)], std::abs(j));
    }
  }
}

}  // namespace

// Truncation goes toward zero in the exponent, so values above 1 are rounded down and values below
// 1 up: 350 gives 100 and 0.035 gives 0.1. Zero, negative and NaN input give 0, which the callers
// combine with a lower bound.
double power_of_ten(double d) {
  if (!(d > 0.0)) return 0.0;
  return std::pow(10.0, std::trunc(std::log10(d)));
}

// Displaces the unknowns all together, so two evaluations serve the whole system. An equation's
// factor thus reflects its combined response to the unknowns, not its response to a single one.
void dcsfbqx(i64 neq, double* x, double* fres, bool first, Ws iw, Ws p3, Ws scr, Ws rez, double* u,
             double* flux, double* gridw, i64 lw, double* w) {
  // An error left from earlier would otherwise be taken for a failure of the first evaluation.
  if (pending() != 0) {
    i64 code = 0;
    sg1err(code);
    reserr();
  }
  const i64 m = iw[dws::kMainRecord];
  new_scale_record(neq, iw);
  all_ones(neq, x);
  const double h = loadr(m + mainrec::kSolverStep, iw);
  Residual evaluate{neq, x, fres, iw, p3, scr, rez, u, flux, gridw, lw, w};
  evaluate(fres);
  // Only an implicity of 0.5 earns the second try. The value 1 stays in the main record after the
  // return, so later work in this step runs with it too.
  if (pending() == kIntegrationFailure && dzero(loadr(m + mainrec::kImplicity, iw) - 0.5)) {
    reserr();
    storr(m + mainrec::kImplicity, iw, 1.0);
    evaluate(fres);
  }
  if (evaluation_failed("DCSFBQ")) {
    // The scale record is still filled with 1 here, so a failure leaves the equations unscaled.
    all_ones(neq, x);
    return;
  }
  // The perturbed residuals, one per equation the solver may take.
  static std::vector<double> fresp;
  // fresp is static and keeps its contents between calls, so it is resized and zeroed each time.
  fresp.assign(static_cast<std::size_t>(std::max<i64>(neq, 0)), 0.0);
  std::fill(x, x + std::max<i64>(neq, 0), 1.0 + h);
  evaluate(fresp.data());
  if (iw[m + mainrec::kSearchCancelled] == 1) return;
  if (evaluation_failed("DCSFBQ")) {
    all_ones(neq, x);
    return;
  }
  const double amin = std::abs(loadr(m + mainrec::kFluxScaling, iw));
  std::vector<double> scale(static_cast<std::size_t>(std::max<i64>(neq, 0)), 1.0);
  for (i64 i = 0; i < neq; ++i) {
    // A residual change of 3e-6 for h = 1e-4 gives 100 * 0.03 = 3, hence a factor of 1.
    double d = h != 0.0
                   ? power_of_ten(100.0 * std::abs(fresp[static_cast<std::size_t>(i)] - fres[i]) /
                                  std::abs(h))
                   : 0.0;
    d = std::max(d, amin);
    // The cap comes after the lower bound, so with first set even a larger amin cannot lift a
    // factor above 1.
    if (first) d = std::min(d, 1.0);
    scale[static_cast<std::size_t>(i)] = d;
    set_scale(i + 1, d, iw);
  }
  if (vokdbg.level != 0) {
    const i64 unit = output_unit();
    write_formatted(unit, "(A)", {"    ----  scaling ---------"});
    write_formatted(unit, "(A)", {"     i   unperb res        perb res        scale factor"});
    for (i64 i = 0; i < neq; ++i) {
      write_formatted(
          unit, "(2X,I5,1PE16.8,2X,E16.8,2X,E16.8)",
          {i + 1, fres[i], fresp[static_cast<std::size_t>(i)], scale[static_cast<std::size_t>(i)]});
    }
    write_formatted(unit, "(A)", {"    -----------------------"});
  }
  // x belongs to the caller, so the displacement must not outlast the scaling.
  all_ones(neq, x);
}

// Displaces one boundary-activity unknown at a time and looks only at the equation with the same
// index, at a cost of two evaluations per record.
void dcsfab(i64 neq, double* x, double* fres, Ws iw, Ws p3, Ws scr, Ws rez, double* u, double* flux,
            double* gridw, i64 lw, double* w) {
  const i64 m = iw[dws::kMainRecord];
  new_scale_record(neq, iw);
  const double h = loadr(m + mainrec::kSolverStep, iw);
  // Done in a separate pass, so a record that is skipped for its index or not reached after a
  // failure has scale 1 and not an earlier value.
  each_record(iw, mainrec::kType7Potentials, unkrec::kBoundaryActivity,
              [&](i64 r) { storr(r + unkrec::kScale, iw, 1.0); });
  Residual evaluate{neq, x, fres, iw, p3, scr, rez, u, flux, gridw, lw, w};
  bool stop = false;
  each_record(iw, mainrec::kType7Potentials, unkrec::kBoundaryActivity, [&](i64 r) {
    const i64 j = iw[r + unkrec::kIndex];
    if (stop || j < 1 || j > neq) return;
    x[j - 1] = 1.0;
    evaluate(fres);
    if ((stop = evaluation_failed("DCSFAB"))) return;
    const double f0 = fres[j - 1];
    x[j - 1] = 1.0 + h;
    evaluate(fres);
    // Restored before the error test, so that a failed evaluation leaves the unknown at 1 as well.
    x[j - 1] = 1.0;
    if ((stop = evaluation_failed("DCSFAB"))) return;
    const double f1 = fres[j - 1];
    // A change of 2e-5 for h = 1e-3 gives 10 * 0.02 = 0.2, which rounds up to 1. With no change,
    // or h = 0, the lower bound on the next line takes over.
    const double d = h != 0.0 ? power_of_ten(10.0 * std::abs(f1 - f0) / std::abs(h)) : 0.0;
    storr(r + unkrec::kScale, iw, std::max(d, allbl3.tiny));
  });
}

// Scales from the outer-end fluxes that the evaluations leave in the element records; the
// residuals in fres are not read. The cell-boundary unknowns are displaced together.
void dcsfcf(i64 neq, double* x, double* fres, Ws iw, Ws p3, Ws scr, Ws rez, double* u, double* flux,
            double* gridw, i64 lw, double* w) {
  const i64 m = iw[dws::kMainRecord];
  const i64 g = iw[dws::kGeometry];
  veltst.geometry = g;
  bool retried = false;
  int n20 = 0;
  Residual evaluate{neq, x, fres, iw, p3, scr, rez, u, flux, gridw, lw, w};
  auto run = [&]() {
    veltst.trial = kMarker;
    evaluate(fres);
    veltst.trial = 0;
  };
  double h = 0.0;
  for (;;) {
    dcdpsc(iw[m + mainrec::kCurrentTimeStep], iw, rez);
    new_scale_record(neq, iw);
    all_ones(neq, x);
    // A solver step of 1e-6 gives 1e-4, while 1e-4 would give 0.01 and is held at 0.001.
    h = std::min(100.0 * loadr(m + mainrec::kSolverStep, iw), 0.001);
    each_record(iw, mainrec::kRightPotentials, unkrec::kCellBoundary,
                [&](i64 r) { storr(r + unkrec::kScale, iw, 1.0); });
    const double dt_before = loadr(m + mainrec::kTimestep, iw);
    run();
    if (pending() == 0) break;
    // An evaluation may alter the timestep itself. The first time it fails that way, the pass is
    // repeated with the altered value, which is then read as the new dt_before.
    if (loadr(m + mainrec::kTimestep, iw) != dt_before && !retried) {
      retried = true;
      reserr();
      continue;
    }
    if (evaluate.iflag == 2 && n20 < 3) {
      reserr();
      // Up to three enlargements, each from the timestep before the failed evaluation: 1 becomes
      // 20, 400 and at most 8000. The enlarged value stays in the main record.
      storr(m + mainrec::kTimestep, iw, 20.0 * dt_before);
      ++n20;
      continue;
    }
    if (evaluation_failed("DCSFCF")) return;
    // Reached after a flux failure, now cleared; the scaling goes on with the fluxes the records
    // hold.
    break;
  }
  std::array<double, 81> fluxa{};
  std::array<double, 81> fluxb{};
  // Must be read before the second evaluation, because fluxb is later taken from the same record
  // words.
  outer_fluxes(iw, fluxa);
  each_record(iw, mainrec::kRightPotentials, unkrec::kCellBoundary, [&](i64 r) {
    const i64 j = iw[r + unkrec::kIndex];
    if (j >= 1 && j <= neq) x[j - 1] = 1.0 + h;
  });
  run();
  each_record(iw, mainrec::kRightPotentials, unkrec::kCellBoundary, [&](i64 r) {
    const i64 j = iw[r + unkrec::kIndex];
    if (j >= 1 && j <= neq) x[j - 1] = 1.0;
  });
  if (evaluation_failed("DCSFCF")) return;
  outer_fluxes(iw, fluxb);
  const double amin = loadr(m + mainrec::kFluxScaling, iw);
  each_record(iw, mainrec::kRightPotentials, unkrec::kCellBoundary, [&](i64 r) {
    const i64 e = iw[r + unkrec::kElement];
    const std::size_t k = e >= 0 && e <= 80 ? static_cast<std::size_t>(e) : 0;
    // Uses the larger of the two fluxes, not their difference, so an unknown whose displacement
    // hardly changes the flux still gets a scale of the flux's size.
    const double d = std::max(power_of_ten(std::max(fluxa[k], fluxb[k])), 100.0 * allbl3.tiny);
    // A flux of 3e-5 rounds to d = 1e-4; geometry 0, 1 and 2 then give 1e-8, 1e-6 and 1e-4, unless
    // 0.01 * amin is larger.
    const double c = std::max(std::pow(100.0, static_cast<double>(g)) * 1e-4 * d, 0.01 * amin);
    storr(r + unkrec::kScale, iw, c);
  });
}

// Expects x as the solver left it. Each correction moves into the unknown's record and, where an
// entry matches, into the start values of the current time step. Resetting x to 1 is part of the
// same change, otherwise the correction would count twice.
void drescl(double* x, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  const i64 saved = lts > 0 ? iw[lts + tsrec::kStartValues] : 0;
  const i64 kind = iw[m + mainrec::kUnknownKind];
  auto saved_chain = [&](i64 word) { return saved > 0 ? iw[saved + word] : 0; };
  auto factor = [&](i64 j, bool squared) {
    // One hundredth of the deviation from 1 is applied: x = 1.5 gives 1.005, or 1.010025 when
    // squared.
    const double g = 1.0 + (x[j - 1] - 1.0) / 100.0;
    return squared ? g * g : g;
  };
  // Interface potentials.
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInnerPotentials])) {
    const i64 j = iw[r + unkrec::kIndex];
    if (iw[r + unkrec::kKind] != unkrec::kPotential || j < 1) continue;
    const double value = loadr(r + unkrec::kValue, iw) * factor(j, kind == 1);
    storr(r + unkrec::kValue, iw, value);
    const i64 b = iw[r + unkrec::kVelocityRecord];
    const i64 rr = b > 0 ? iw[b + unkrec::kRightRegion] : 0;
    // The interface of the potential: the one its saved entry named, else
    // that of its equation's velocity record.
    const i64 boundary = iw[r + unkrec::kSavedBoundary] > 0 ? iw[r + unkrec::kSavedBoundary]
                         : rr > 0                           ? iw[rr + linkrec::kBoundary]
                                                            : 0;
    const i64 cell =
        iw[r + unkrec::kSavedCell] > 0 ? iw[r + unkrec::kSavedCell] : iw[r + unkrec::kCell];
    const i64 el = iw[r + unkrec::kElement];
    for (const i64 e : chain<DiffusionRecord>(iw, saved_chain(startrec::kPotentials))) {
      const PotentialStartView entry(iw, e);
      // An entry with element 0 is still unclaimed. Writing el into it reserves it for this
      // element, and the break keeps one potential from claiming further entries.
      if (entry[potstart::kBoundary] == boundary && entry[potstart::kCell] == cell &&
          (entry[potstart::kElement] == 0 || entry[potstart::kElement] == el)) {
        entry[potstart::kElement] = el;
        entry[potstart::kValue] = value;
        break;
      }
    }
    x[j - 1] = 1.0;
  }
  // Cell-boundary and boundary-activity unknowns.
  auto outer = [&](i64 head, i64 recordkind, i64 entries, bool squared) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[m + head])) {
      const i64 j = iw[r + unkrec::kIndex];
      if (iw[r + unkrec::kKind] != recordkind || j < 1) continue;
      const double value = loadr(r + unkrec::kValue, iw) * factor(j, squared);
      const i64 el = iw[r + unkrec::kElement];
      for (const i64 e : chain<DiffusionRecord>(iw, saved_chain(entries))) {
        // Cell-boundary and outer-boundary entries keep value and element
        // in the same words.
        const CellBoundaryStartView entry(iw, e);
        // Matched by element alone; unlike the potentials, neither cell nor boundary is compared.
        if (entry[cellstart::kElement] == 0 || entry[cellstart::kElement] == el) {
          entry[cellstart::kElement] = el;
          entry[cellstart::kValue] = value;
          break;
        }
      }
      storr(r + unkrec::kValue, iw, value);
      x[j - 1] = 1.0;
    }
  };
  outer(mainrec::kRightPotentials, unkrec::kCellBoundary, startrec::kCellBoundaries, false);
  outer(mainrec::kType7Potentials, unkrec::kBoundaryActivity, startrec::kOuterBoundaries,
        kind == 1);
  // Velocities.
  const double amin = loadr(m + mainrec::kFluxScaling, iw);
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInterfaces])) {
    const i64 j = iw[r + unkrec::kVelocityIndex];
    if (iw[r + unkrec::kKind] != unkrec::kVelocity || j < 1) continue;
    // For a velocity the scale word carries the magnitude, so the actual velocity is scale times
    // x.
    const double v = loadr(r + unkrec::kScale, iw) * x[j - 1];
    if (amin > 0.0 || std::abs(v) > std::abs(amin)) {
      storr(r + unkrec::kScale, iw, v);
      x[j - 1] = 1.0;
    } else {
      // A negative amin sets a smallest scale. With amin = -1e-12 and v = 1e-13 the scale becomes
      // 1e-12 and x 0.1, so their product is still v.
      storr(r + unkrec::kScale, iw, std::abs(amin));
      x[j - 1] = v / std::abs(amin);
    }
    for (const i64 e : chain<DiffusionRecord>(iw, saved_chain(startrec::kInterfaces))) {
      const InterfaceStartView entry(iw, e);
      if (entry[ifstart::kBoundary] == iw[r + unkrec::kSavedBoundary] &&
          entry[ifstart::kCell] == iw[r + unkrec::kSavedCell]) {
        // Stores the velocity itself, not its scale, and goes on to update any further entry with
        // the same boundary and cell.
        entry[ifstart::kVelocity] = v;
      }
    }
  }
  // Temperature.
  const i64 lt = iw[m + mainrec::kTemperatureUnknown];
  if (iw[m + mainrec::kTemperatureSource] == 1 && lt > 0) {
    const i64 j = iw[lt + unkrec::kIndex];
    const double s = loadr(m + mainrec::kTemperatureStep, iw);
    if (j >= 1) {
      double scale = std::min(100.0, std::max(s, 0.2));
      // The new step takes its sign from the solved change x * s, while its size stays between 0.2
      // and 100: s = 150 with x = -0.5 gives -100.
      if (x[j - 1] * s < 0.0) scale = -scale;
      storr(m + mainrec::kTemperatureStep, iw, scale);
      x[j - 1] = 1.0;
    }
  }
}

}  // namespace vn
