/*
 * Wraps the time integration of the classic model with its checks, a limit on the time step and a
 * factor that depends on the region. dmnsr refuses a time step whose regions cannot be integrated,
 * prepares the temperature, runs diter and reports whether a time step is still current. dmaxdt
 * and derdm read the same diffusion workspace, starting from its main record, and fall back to
 * plain values when the data they look for are absent.
 */
#include "diffusion/classic/classic_run_services.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "diffusion/classic/classic_time_loop.hpp"
#include "diffusion/classic/grid_point_limit.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "plot/diffusion_store_file.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/expressions.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr double kLargestFactor = 1e36;

// True when the entry's stored name stands for the region: the region's
// name or an abbreviation of it, either way round.
bool names_region(std::string_view stored, std::string_view region) {
  if (stored.empty()) return false;
  i64 exact = 0;
  return nabbr(stored, region, exact) || nabbr(region, stored, exact);
}

// The labyrinth entry of the region in the cell: the first naming it, else
// the first "*" entry of the cell (every region); 0 when there is none.
i64 labyrinth_entry(i64 head, i64 cell, std::string_view region, Ws iw) {
  // The first "*" entry is only remembered, because an entry further down the chain that names the
  // region takes precedence over it.
  i64 every = 0;
  for (const i64 e : chain<DiffusionRecord>(iw, head)) {
    const LabyrinthView entry(iw, e);
    if (entry[labyrec::kCell] != cell) continue;
    const std::string stored(trim_blanks(entry.text(labyrec::kRegionName)));
    if (stored.starts_with('*')) {
      if (every == 0) every = e;
    } else if (names_region(stored, region)) {
      return e;
    }
  }
  return every;
}

// The integrator needs at least three grid points in a region; with fewer
// it would return at once and the run would end having done nothing.
constexpr i64 kFewestGridPoints = 3;

}  // namespace

bool regions_are_runnable(i64 lts, bool first_step, Ws iw) {
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 l : chain<DiffusionRecord>(iw, iw[c + cellrec::kFirstLink])) {
      const i64 d = iw[l + linkrec::kRegion];
      // A link that has no region is passed over and does not count as an error.
      if (d <= 0) continue;
      const std::string name(trim_blanks(loadc(24, iw.at(d + regrec::kName))));
      const i64 n = iw[d + regrec::kPoints];
      if (iw[d + regrec::kFirstPhase] <= 0) {
        st2err(1234, "DMNSR", concat({"REGION ", name, " HAS NO PHASE"}));
        return false;
      }
      if (n < kFewestGridPoints) {
        st2err(1234, "DMNSR", concat({"REGION ", name, " HAS FEWER THAN 3 GRID POINTS"}));
        return false;
      }
      // Negative fractions are looked for only in the first time step, where the profiles are
      // start values.
      if (!first_step) continue;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kType] != phrec::kMatrix) continue;
        const i64 a = iw[lap + phrec::kSiteFractions];
        if (a <= 0) continue;
        // The profile is stored as one run of values: 3 a point on 50 points gives 150 values to
        // test.
        const i64 values = iw[a + yfarr::kPerPoint] * n;
        for (i64 k = 0; k < values; ++k) {
          if (loadr(a + yfarr::kFirstValue + k, iw) < 0.0) {
            st2err(1234, "DMNSR", concat({"NEGATIVE START FRACTION IN REGION ", name}));
            return false;
          }
        }
      }
    }
  }
  return true;
}

// result is 1 when a check fails or a time step is still current after diter, and 0 when none is
// left. Without a main record the checks are skipped, diter still runs, and result is 0.
void dmnsr(i64& result, Ws iw, Ws p3, Ws ws2, Ws rez, Ws cmpw, double* a, i64 lw, double* w,
           double* b) {
  vokfil.status = 0;
  const i64 m = iw[dws::kMainRecord];
  if (const i64 lts = m > 0 ? iw[m + mainrec::kCurrentTimeStep] : 0;
      lts > 0 && (!regions_are_runnable(lts, lts == iw[dws::kFirstTimeStep], iw) ||
                  !grids_fit_the_classic_model(lts, "DMNSR", false, iw))) {
    result = 1;
    return;
  }
  // Saved here and written back after diter, so the setting is the same after the run whatever
  // happens to it in between.
  const i64 flux_correction = m > 0 ? iw[m + mainrec::kFluxCorrection] : 0;
  if (m > 0 && iw[m + mainrec::kTemperatureSource] == 1) {
    if (const i64 lts = iw[m + mainrec::kCurrentTimeStep]; lts > 0) {
      // The word must be in place before diter starts, since the time step record is part of the
      // workspace handed to it.
      iw[lts + tsrec::kTemperature] = iw[m + mainrec::kInitialTemperature];
    }
  }
  diter(iw, p3, ws2, rez, cmpw, a, vokfil.status, lw, w, b);
  result = m > 0 && iw[m + mainrec::kCurrentTimeStep] != 0 ? 1 : 0;
  if (m > 0) iw[m + mainrec::kFluxCorrection] = flux_correction;
}

double dmaxdt(double t, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  // A tenth of the end time is the upper bound in every case; without a main record it is 0.
  const double limit = m > 0 ? 0.1 * loadr(m + mainrec::kEndTime, iw) : 0.0;
  for (const i64 f : chain<DiffusionRecord>(iw, iw[dws::kFunctions])) {
    if (trim_blanks(loadc(1, iw.at(f + funcrec::kName))) != "T") continue;
    // The range that holds t and does not end at it.
    for (const i64 r : chain<DiffusionRecord>(iw, iw[f + funcrec::kFirstRange])) {
      const double low = loadr(r + rangerec::kLow, iw);
      const double high = loadr(r + rangerec::kHigh, iw);
      // A time equal to the upper end belongs to the next range; otherwise the distance to the end
      // would be 0 and so would the step.
      if (t < low || t >= high) continue;
      // Keeps a step from crossing a break in the temperature function. With end time 1000, a
      // range from 0 to 200 and t = 195, the candidates are 10, 5 and 100, and the step of 5 ends
      // on the break.
      return std::min({0.05 * (high - low), high - t, limit});
    }
    break;
  }
  return limit;
}

// The factor is 1 without a main record, without an entry for the region or when the entry has no
// expression; an evaluated one is kept between 0 and 1e36.
double derdm(i64 point, i64 cell, std::string_view region, double x, Ws iw, Ws rez) {
  const i64 m = iw[dws::kMainRecord];
  if (m <= 0) return 1.0;
  const i64 e = labyrinth_entry(iw[m + mainrec::kRegionFunctions], cell, trim_blanks(region), iw);
  if (e != 0) {
    const i64 root = LabyrinthView(iw, e)[labyrec::kTree];
    if (root <= 0) return 1.0;
    double tp[2] = {0.0, 0.0};
    gettp(tp, rez);
    double volume_fraction = 1.0;
    const i64 lap = iw[m + mainrec::kCurrentPhase];
    if (lap > 0) {
      KeepPendingError keep;
      volume_fraction = dgvfop(iw[lap + phrec::kPhase], iw[lap + phrec::kSet], point,
                               iw[m + mainrec::kAssembledPhases], iw);
      // A failed volume fraction does not stop the run: the error is cleared and the expression is
      // evaluated with 1.
      if (error_pending()) {
        reserr();
        volume_fraction = 1.0;
      }
    }
    // The expression finds its variables by position, so this order must not change.
    const std::array<double, 4> values = {tp[0], tp[1], volume_fraction, x};
    return std::clamp(evalf(root, values, iw), 0.0, kLargestFactor);
  }
  return 1.0;
}

void jac() {}

void montr() {}

}  // namespace vn
