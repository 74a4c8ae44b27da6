/*
 * Computes the mean enthalpy of a simulated system, for a stored time step or for a trial solution
 * of it. dient sums over cells, regions, phase records and grid points; at a point it takes the
 * stored site fractions through dgspyf into the REZ and multiplies the molar enthalpy by the
 * volume fraction. dqqqqq runs the layout and moving routines on an unlinked copy of the step,
 * calls dient on that copy and takes it down again. Meanwhile the main record's current step and
 * unknown chains belong to the copy, so the clean-up must be reached once they are swapped.
 */
#include "diffusion/interface/system_enthalpy.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/interface_velocities.hpp"
#include "diffusion/data/timestep_copy.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/grid_point_equilibria.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/interface/outside_services.hpp"
#include "diffusion/interface/unknown_layout.hpp"
#include "diffusion/data/region_lookup.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/simulation_equilibria.hpp"
#include "rez/data/outside_services.hpp"
#include "rez/data/phase_queries.hpp"
#include "rez/data/phases.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/workspace.hpp"
#include "support/fatal_stop.hpp"
#include "zuvo/equilibrium/outside_services.hpp"
#include "rez/data/setter_entries.hpp"

namespace vn {

namespace {

// The state-variable code of HM(phase): the phase's enthalpy per mole of
// atoms.
constexpr i64 kMolarEnthalpyOfPhase = 46;

// The structure buffers of gsphs, kept between calls: a phase may list up
// to kMaxPhaseConstituents constituents over kMaxSublattices sublattices.
struct PhaseStructure {
  std::array<i64, kMaxSublattices> counts{};
  std::array<double, kMaxSublattices> sites{};
  std::array<double, 3> sums{};
  std::vector<i64> species = std::vector<i64>(kMaxPhaseConstituents, 0);
  std::vector<double> fractions = std::vector<double>(kMaxPhaseConstituents, 0.0);
  // Laid out like the caller's y: the constituents of the first sublattice, then those of the
  // next. The scaled values have an array of their own because fractions is handed to gsphs.
  std::vector<double> normalised = std::vector<double>(kMaxPhaseConstituents, 0.0);
};

// One instance serves all calls, so a later dgspyf overwrites what an earlier one left. Nothing in
// it may be relied on across calls or used from two threads at once.
PhaseStructure& structure() {
  static PhaseStructure s;
  return s;
}

// Reports a pending error once and clears it, so that the enthalpy sum
// goes on with the values as they came.
void report_and_clear() {
  i64 code = 0;
  if (sg1err(code)) reserr();
}

// The size of [x1, x2] in geometry g, as the grid integral measures it.
double measure(double x1, double x2, i64 g) {
  // An integrand of 1 at both ends leaves the bare extent of the interval. dient integrates the
  // enthalpy with the same dinteg, so a factor that belongs to the geometry enters both of its
  // sums and cancels.
  const std::array<double, 2> ones{1.0, 1.0};
  const std::array<double, 2> ends{x1, x2};
  double sum = 0.0, total = 0.0;
  dinteg(x1, x2, ones, ends, 2, sum, total, g);
  return total;
}

// The coordinates of region record link (with region definition d): its
// lower boundary plus each point's offset.
void coordinates(i64 link, i64 d, double* w, Ws iw) {
  const i64 n = iw[d + regrec::kPoints];
  const i64 grid = iw[d + regrec::kGrid];
  const double base = loadr(link + linkrec::kPosition, iw);
  // The offsets begin one place after the start of the grid block, so places grid + 1 to grid + n
  // go to w[0] to w[n - 1]; w must have room for n reals.
  for (i64 i = 1; i <= n; ++i) w[i - 1] = base + loadr(grid + i, iw);
}

}  // namespace

void dgspyf(i64 iph, i64 ics, const double* y, Ws rez) {
  PhaseStructure& s = structure();
  i64 set = ics;
  i64 nsub = 0;
  gsphs(iph, set, nsub, s.counts.data(), s.species.data(), s.fractions.data(), s.sites.data(),
        s.sums.data(), rez);
  // Without a structure the counts would be left over from another phase, so gspyf is not called
  // and the error stays for the caller.
  if (error_pending()) return;
  std::size_t first = 0;
  // first is the place in y where sublattice l begins. With counts 2 and 3 the sublattices take
  // y[0..1] and y[2..4], so y must hold at least the sum of the counts.
  for (i64 l = 0; l < std::min<i64>(nsub, kMaxSublattices); ++l) {
    const auto count =
        static_cast<std::size_t>(std::max<i64>(s.counts[static_cast<std::size_t>(l)], 0));
    if (first + count > s.normalised.size()) break;
    double total = 0.0;
    for (std::size_t j = first; j < first + count; ++j) total += std::max(0.0, y[j]);
    for (std::size_t j = first; j < first + count; ++j) {
      // A positive y[j] is itself part of total, so the division cannot meet 0. Fractions 0.6,
      // -0.1 and 0.2 have total 0.8 and become 0.75, 0 and 0.25.
      s.normalised[j] = y[j] > 0.0 ? y[j] / total : 0.0;
    }
    first += count;
  }
  gspyf(iph, set, static_cast<const double*>(s.normalised.data()), rez);
}

// Two passes over the cells: the first adds up weight times size, the second weight times
// integrated enthalpy. Cells of weight 1 and 3, size 2 and 1 and mean enthalpy 10 and 20 give
// (1*2*10 + 3*1*20) / (2 + 3) = 16.
void dient(i64 lts, double& h, double* w, double* hp, Ws iw, Ws p3, Ws /*scr*/, Ws rez) {
  // An error left from before the call would make dgspyf return without setting the constitution,
  // so it is cleared first. The clearing between the steps of the point loop serves the same end.
  report_and_clear();
  h = 0.0;
  double size = 0.0;
  const i64 g = iw[dws::kGeometry];
  // The size of the cells.
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const double weight = loadr(cell + cellrec::kWeight, iw);
    const i64 last = iw[cell + cellrec::kLastBoundary] - 1;
    double x_first = 0.0;
    i64 link = iw[cell + cellrec::kFirstLink];
    for (;; link = LinkView(iw, link).next()) {
      if (link <= 0) {
        dstop(" FATAL ERROR IN DIENT, LIR = 0");
        return;
      }
      const i64 d = iw[link + linkrec::kRegion];
      const i64 ordinal = iw[link + linkrec::kBoundary];
      // The grids of the first and last region give the two ends of the cell, so these links must
      // have a region; a link between them may lack one. In a cell of one region both tests hit
      // the same link.
      if ((ordinal == 1 || ordinal == last) && d <= 0) {
        dstop(" FATAL ERROR IN DIENT, LRG = 0");
        return;
      }
      if (ordinal == 1) {
        x_first = loadr(link + linkrec::kPosition, iw) + loadr(iw[d + regrec::kGrid] + 1, iw);
      }
      if (ordinal == last) break;
    }
    const i64 d = iw[link + linkrec::kRegion];
    const double x_last = loadr(link + linkrec::kPosition, iw) +
                          loadr(iw[d + regrec::kGrid] + iw[d + regrec::kPoints], iw);
    size += weight * measure(x_first, x_last, g);
  }
  // The enthalpy of every phase record of every region.
  std::vector<double> y;
  // The state-variable descriptor of HM(phase), words 1-12 at 1-12.
  std::array<i64, 13> descriptor{};
  for (const i64 cell : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    const double weight = loadr(cell + cellrec::kWeight, iw);
    for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
      const i64 d = iw[link + linkrec::kRegion];
      if (d <= 0) continue;
      const i64 n = iw[d + regrec::kPoints];
      if (n < 1) continue;
      coordinates(link, d, w, iw);
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[d + regrec::kFirstPhase])) {
        const i64 iph = iw[lap + phrec::kPhase];
        const i64 ics = iw[lap + phrec::kSet];
        const i64 fractions = iw[lap + phrec::kSiteFractions];
        const i64 constituents =
            fractions > 0 ? std::max<i64>(counted_reals(iw, fractions).count(), 0) : 0;
        y.assign(static_cast<std::size_t>(std::max<i64>(constituents, 1)), 0.0);
        descriptor.fill(0);
        descriptor[1] = iph;
        descriptor[2] = ics;
        for (i64 i = 1; i <= n; ++i) {
          // The order matters: the fractions of this point must be in the REZ as the phase's
          // constitution before stvcl2 evaluates the enthalpy.
          dlyfw(d, lap, i, y.data(), iw);
          report_and_clear();
          dgspyf(iph, ics, y.data(), rez);
          report_and_clear();
          descriptor[5] = i;
          double e = 0.0;
          stvcl2(lap, lts, kMolarEnthalpyOfPhase, descriptor.data(), e, rez, iw, p3);
          report_and_clear();
          const double f = dgvfop(iph, ics, i, lap, iw);
          report_and_clear();
          hp[i - 1] = e * f;
        }
        // A region with a single point, or one of no width, has nothing to integrate over and adds
        // nothing to h.
        if (w[0] == w[n - 1]) continue;
        double sum = 0.0, total = 0.0;
        dinteg(w[0], w[n - 1], std::span<const double>(hp, static_cast<std::size_t>(n)),
               std::span<const double>(w, static_cast<std::size_t>(n)), n, sum, total, g);
        report_and_clear();
        h += weight * sum;
      }
    }
  }
  h = size != 0.0 ? h / size : 0.0;
}

// u must hold 2M reals: the first M are read but not changed here, and the moving routines work on
// the copy behind them. h stays 0 when the copy, the layout or a move fails.
void dqqqqq(i64 lts, double dt, double& h, const double* x, double* w, double* u, Ws iw, Ws rez,
            Ws p3, Ws scr) {
  h = 0.0;
  const i64 m = iw[dws::kMainRecord];
  const i64 length = iw[m + mainrec::kGridUnknowns];
  std::copy(u, u + std::max<i64>(length, 0), u + std::max<i64>(length, 0));
  double* copy_area = u + std::max<i64>(length, 0);

  // A copy of the step that is not linked into the time-step chain.
  const i64 next = iw[lts + tsrec::kNext];
  // dtcopy hands its result back through the successor word of lts. The word is emptied for the
  // call and restored before the first return, so the chain does not come to include the copy.
  iw[lts + tsrec::kNext] = 0;
  dtcopy(lts, iw, rez);
  const i64 copy = iw[lts + tsrec::kNext];
  iw[lts + tsrec::kNext] = next;
  if (error_pending() || copy <= 0) return;
  iw[m + mainrec::kCurrentTimeStep] = copy;

  // A fresh layout of the unknowns for the copy, the real step's kept.
  std::array<i64, 5> heads{};
  // nmklur starts by releasing the chain that begins at the first of these words; zeroed heads
  // keep it from releasing the unknowns of the real step.
  for (i64 k = 0; k < 5; ++k) {
    heads[static_cast<std::size_t>(k)] = iw[m + mainrec::kInterfaces + k];
    iw[m + mainrec::kInterfaces + k] = 0;
  }
  i64 count = 0, nmb = 0, ncb = 0, nact = 0;
  nmklur(copy, count, nmb, ncb, nact, iw, p3, scr, rez);
  std::vector<double> unknowns(static_cast<std::size_t>(std::max<i64>(count, 1)), 0.0);
  if (!error_pending()) {
    std::copy(x, x + std::max<i64>(count, 0), unknowns.begin());
    // By hand: the walk follows the copy's and the kept chain side by side.
    for (i64 fresh = iw[m + mainrec::kInterfaces], kept = heads[0]; fresh > 0 && kept > 0;
         fresh = UnknownView(iw, fresh).next(), kept = UnknownView(iw, kept).next()) {
      // The new layout took its start values from the copy's lists. The scales and values that the
      // real step's records hold now replace them before dmovel runs; the walk ends with the
      // shorter chain.
      iw[fresh + unkrec::kVelocityIndex] = iw[kept + unkrec::kVelocityIndex];
      iw[fresh + unkrec::kComponent] = iw[kept + unkrec::kComponent];
      storr(fresh + unkrec::kScale, iw, loadr(kept + unkrec::kScale, iw));
      storr(fresh + unkrec::kValue, iw, loadr(kept + unkrec::kValue, iw));
    }
    // The copy moves as an accepted step would.
    double step = dt;
    dmovel(unknowns.data(), copy, 0, step, iw, rez);
    if (!error_pending()) dmdfvw(copy, iw, p3, rez, copy_area);
    if (!error_pending()) dcgrdp(copy, iw, copy_area, w, p3, rez, scr);
    if (!error_pending()) dcfvch(copy, w, iw);
    if (!error_pending()) dgrdup(copy, iw, w);
    if (!error_pending()) {
      // dient writes one value per grid point, starting again at the front for each region, so the
      // largest region sets the length. It is taken after the grids have been updated, as dient
      // will find them.
      i64 points = 1;
      for (const i64 cell : chain<DiffusionRecord>(iw, iw[copy + tsrec::kFirstCell])) {
        for (const i64 link : chain<DiffusionRecord>(iw, iw[cell + cellrec::kFirstLink])) {
          const i64 d = iw[link + linkrec::kRegion];
          if (d > 0) points = std::max(points, iw[d + regrec::kPoints]);
        }
      }
      std::vector<double> profile(static_cast<std::size_t>(points), 0.0);
      dient(copy, h, w, profile.data(), iw, p3, scr, rez);
    }
  }

  // Everything the copy took goes again, whatever happened on the way.
  i64 code = 0;
  std::string name(6, ' '), message(80, ' ');
  // The error is lifted out so that the clean-up starts from a cleared state, and is set again at
  // the end with its code, routine and text.
  const bool failed = sg3err(code, name, message);
  if (failed) reserr();
  delets(copy, iw, rez);
  // The word gets lts, not a saved value, so lts has to be the current step when this routine is
  // called.
  iw[m + mainrec::kCurrentTimeStep] = lts;
  // The head still points at the copy's records here. With the kept heads put back first, delrec
  // would release the real step's unknowns instead.
  i64 first = iw[m + mainrec::kInterfaces];
  if (first > 0) delrec(first, unkrec::kWords, 1, iw);
  for (i64 k = 0; k < 5; ++k) iw[m + mainrec::kInterfaces + k] = heads[static_cast<std::size_t>(k)];
  if (failed) st1err(code, trim_blanks(name), trim_blanks(message));
}

}  // namespace vn
