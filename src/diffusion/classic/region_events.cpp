/*
 * Finds events in the current time step, marks them in that step's own linked records, and narrows
 * the time of one by bisection. dcipda sets the marks, ditrdt finds the first marked event again
 * and stores the next trial timestep in the main record, and drests swaps the current step for a
 * copy of the previous one. The records in the integer workspace are the only state the three
 * share. The marks must therefore be set before ditrdt can evaluate an event, and drests carries
 * them into the copy so that the next trial follows the same event.
 */
#include "diffusion/classic/region_events.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "database/database.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "support/console_units.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/packed_text.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"
#include "numerics/solver_status.hpp"

namespace vn {
namespace {

using namespace eventmark;

// Both the scan and the bisection take the limit from here, so they judge a region by the same
// width.
double smallest_width(Ws iw) {
  double third = 0.0;
  return drgmns(iw[dws::kGeometry], third);
}

// The width of region-definition record lrg: last grid coordinate less
// the first.
double width(i64 lrg, Ws iw) {
  const i64 n = iw[lrg + regrec::kPoints];
  const i64 grid = iw[lrg + regrec::kGrid];
  // A region without points or without a grid counts as width 0, which dcipda treats as vanished
  // whenever the smallest width is not negative.
  if (n < 1 || grid <= 0) return 0.0;
  return loadr(grid + n, iw) - loadr(grid + 1, iw);
}

std::string region_name(i64 lrg, Ws iw) {
  return std::string(trim_blanks(loadc(24, iw.at(lrg + regrec::kName))));
}

// The name of a phase with its composition set when that is not the first.
std::string phase_name(i64 phase, i64 set, Ws rez) {
  std::string name = rez_phase_name(phase, rez);
  // Set 2 gives the phase name followed by #2; set 1 or lower gives the bare name.
  if (set > 1) {
    const std::string digits = std::to_string(set);
    name.push_back('#');
    name.append(digits);
  }
  return name;
}

void say(std::string text) { logtofileandfirelogevent(output_unit(), text); }

}  // namespace

void dcipda(i64& status, double& f, Ws iw, Ws rez) {
  status = 0;
  const double eps = smallest_width(iw);
  const i64 m = iw[dws::kMainRecord];
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  if (lts <= 0) return;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      const double w = width(lrg, iw);
      // The mark is set while the width is still at or just under the limit, so f can be positive
      // here: with eps 1e-10 and w 4e-11, f is 1.4e-10. ditrdt counts the region as gone only when
      // f is below 0, that is when w is below -eps.
      if (eps >= w) {
        f = w + eps;
        iw[lr + kDeleted] = 1;
        status = 1;
        say(" INFO: REGION " + region_name(lrg, iw) + " IS SCHEDULED TO DISAPPEAR");
      }
    }
  }
  // The deletion marks of the first pass stay set even when this pass raises status to 2 and
  // overwrites f.
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lr + linkrec::kInterfacePhases])) {
        const double g = loadr(lap + kPhaseDrivingForce, iw);
        const double threshold = std::fabs(loadr(lap + kPhaseThreshold, iw));
        // The negated comparison also skips a driving force that is not a number.
        if (!(g > threshold)) continue;
        f = g - threshold;
        iw[lap + kPhaseScheduled] = 1;
        status = 2;
        say(" INFO: PHASE " + phase_name(iw[lap + phrec::kPhase], 1, rez) +
            " IS SCHEDULED TO APPEAR");
      }
    }
    // The inactive regions hang on the cell itself, so they are scanned once per cell and not once
    // per boundary.
    for (const i64 ld : chain<DiffusionRecord>(iw, iw[lc + cellrec::kDrivingForces])) {
      if (iw[ld + kRegionWaiting] != -1) continue;
      const double g = loadr(ld + kRegionDrivingForce, iw);
      const double threshold = std::fabs(loadr(ld + kRegionThreshold, iw));
      if (!(g > threshold)) continue;
      iw[ld + kRegionScheduled] = 1;
      f = g - threshold;
      status = 2;
      say(" INFO: PHASE " + phase_name(iw[ld + dfrec::kBestPhase], iw[ld + dfrec::kBestSet], rez) +
          " IS SCHEDULED TO APPEAR");
    }
  }
}

void ditrdt(i64& flag, i64 mode, double& ta, double& tb, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  const double dtmin = loadr(m + mainrec::kSmallestTimestep, iw);
  const double dtmax = loadr(m + mainrec::kMaxTimestep, iw);
  const i64 lts = iw[m + mainrec::kCurrentTimeStep];
  const double t = lts > 0 ? loadr(lts + tsrec::kTime, iw) : 0.0;

  // The event value of the first marked event. Without a mark (the callers
  // call only after one was set) the value is taken as 0: the event is
  // where the step ends.
  double f = 0.0;
  bool found = false;
  for (const i64 lc : chain<DiffusionRecord>(iw, lts > 0 ? iw[lts + tsrec::kFirstCell] : 0)) {
    if (found) break;
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      if (found) break;
      if (mode == 1) {
        const i64 lrg = iw[lr + linkrec::kRegion];
        if (iw[lr + kDeleted] == 1 && lrg > 0) {
          f = width(lrg, iw) + smallest_width(iw);
          found = true;
        }
        // The deletion mark sits on the boundary link, so mode 1 has no need to look at the
        // inactive phases.
        continue;
      }
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lr + linkrec::kInterfacePhases])) {
        if (found) break;
        if (iw[lap + kPhaseScheduled] != 1) continue;
        f = loadr(lap + kPhaseDrivingForce, iw) - std::fabs(loadr(lap + kPhaseThreshold, iw));
        found = true;
      }
    }
    if (mode == 1 || found) continue;
    for (const i64 ld : chain<DiffusionRecord>(iw, iw[lc + cellrec::kDrivingForces])) {
      if (found) break;
      if (iw[ld + kRegionScheduled] != 1) continue;
      f = loadr(ld + kRegionDrivingForce, iw) - std::fabs(loadr(ld + kRegionThreshold, iw));
      found = true;
    }
  }

  double dt = 0.0;
  double tm = 0.0;
  if (dzero(f)) {
    dt = tb - t;
  } else {
    dt = loadr(m + mainrec::kTimestep, iw);
    const double reached = t + dt;
    // The event value falls below 0 when a region is overrun but rises to 0 or above when a phase
    // appears, hence the opposite tests.
    const bool happened = mode == 1 ? f < 0.0 : f >= 0.0;
    if (happened) {
      ta = reached;
    } else {
      tb = reached;
    }
    // Example: t = 10 and dt = 4 with the event already there set ta to 14; with tb = 12 the next
    // trial time is 13 and the new timestep 3.
    tm = (ta + tb) * 0.5;
    dt = tm - t;
    if (vokdbg.level > 0) write_list(output_unit(), {" DITRDT ", reached, f, tm});
  }

  // When f was 0, tm is still 0 here, so for a time and a dtmin that are not negative this test
  // holds and the search ends.
  if (dtmin >= tm - t) {
    flag = 2;
  } else {
    // The tolerance follows the magnitudes of the bracket and the timestep
    // limits; a bracket end at time 0 (an event in the first step of a run)
    // or a limit that is not positive has no logarithm, and the tolerance
    // is then the smallest acceptable timestep.
    const double e = (std::log10(tb) + std::log10(dtmin) + std::log10(dtmax)) / 3.0 - 2.0;
    double tolerance = dtmin;
    if (tb > 0.0 && dtmin > 0.0 && dtmax > 0.0 && std::isfinite(e)) {
      // The cast drops the fraction of the exponent, moving it towards 0. Example: tb = 1, dtmin =
      // 1e-3 and dtmax = 1e6 give e = -1 and a tolerance of 0.1.
      tolerance = std::max(std::pow(10.0, static_cast<double>(static_cast<int>(e))), dtmin);
    }
    tolerance = std::min(tolerance, dtmax);
    flag = std::fabs(ta - tb) <= tolerance ? 2 : 1;
  }

  if (error_pending()) {
    reserr();
    st1err(1891, "DITRDT", "ERROR IN ITERATIVE CALCULATION OF TIMESTEP");
    return;
  }
  // A step that does not advance the time would be repeated for ever.
  if (!(dt > 0.0)) dt = dtmin;
  storr(m + mainrec::kTimestep, iw, dt);
}

void drests(i64& lts, Ws iw, Ws rez, i64 mode) {
  const i64 m = iw[dws::kMainRecord];
  const i64 c = iw[m + mainrec::kCurrentTimeStep];
  const i64 s = iw[m + mainrec::kPreviousTimeStep];
  lts = c;
  // The two steps must be different records, because the current one is deleted below while the
  // previous one is the source of the copy.
  if (c <= 0 || s <= 0 || c == s) {
    st1err(1990, "DRESTS", "ERROR RESTORING TIMESTEP");
    dstop("DRESTS ERROR RESTORING TIMESTEP");
    return;
  }
  // The link is cleared before the copy and read after it, so a 0 in n means that dtcopy linked no
  // new step.
  TimeStepView(iw, s)[tsrec::kNext] = 0;
  dtcopy(s, iw, rez);
  const i64 n = TimeStepView(iw, s).next();
  if (n > 0 && !error_pending()) {
    iw[n + tsrec::kHomogenization] = 0;
    // By hand: the walks follow the chains of both steps side by side.
    for (i64 cc = iw[c + tsrec::kFirstCell], cn = iw[n + tsrec::kFirstCell]; cc > 0 && cn > 0;
         cc = CellView(iw, cc).next(), cn = CellView(iw, cn).next()) {
      // Records are paired only by their position in the two chains, so the copy has to keep the
      // order of the original.
      for (i64 rc = iw[cc + cellrec::kFirstLink], rn = iw[cn + cellrec::kFirstLink];
           rc > 0 && rn > 0; rc = LinkView(iw, rc).next(), rn = LinkView(iw, rn).next()) {
        if (mode == 1) {
          iw[rn + kDeleted] = iw[rc + kDeleted];
          continue;
        }
        for (i64 pc = iw[rc + linkrec::kInterfacePhases], pn = iw[rn + linkrec::kInterfacePhases];
             pc > 0 && pn > 0; pc = PhaseView(iw, pc).next(), pn = PhaseView(iw, pn).next()) {
          iw[pn + kPhaseScheduled] = iw[pc + kPhaseScheduled];
        }
      }
      if (mode == 1) continue;
      for (i64 dc = iw[cc + cellrec::kDrivingForces], dn = iw[cn + cellrec::kDrivingForces];
           dc > 0 && dn > 0;
           dc = DrivingForceView(iw, dc).next(), dn = DrivingForceView(iw, dn).next()) {
        iw[dn + kRegionScheduled] = iw[dc + kRegionScheduled];
      }
    }
  }
  // The old step may go only now, after its marks have been read.
  delets(c, iw, rez);
  // Only a real copy becomes the current step; without one control goes on to the fatal stop
  // below.
  if (n > 0) {
    lts = n;
    iw[m + mainrec::kCurrentTimeStep] = n;
  }
  if (error_pending() || n <= 0) {
    st1err(1990, "DRESTS", "ERROR RESTORING TIMESTEP");
    dstop("DRESTS ERROR RESTORING TIMESTEP");
  }
}

}  // namespace vn
