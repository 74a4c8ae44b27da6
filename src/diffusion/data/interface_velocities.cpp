/*
 * Turns the solved velocity unknowns into boundary velocities of the regions and adapts the grids
 * to them. dmovel clears all boundary velocities of the time step, sets those beside each
 * interface, with dvupdi possibly stopping one side, and may then move the outer ends of the
 * cells. dcfvch reads those stored velocities, so it has to run after dmovel. dccpir is
 * independent of them and acts on phases that carry the fresh-profile mark. All of them walk the
 * chain of cells and, within a cell, the chain of links.
 */
#include "diffusion/data/interface_velocities.hpp"

#include <cmath>
#include <numbers>
#include <span>

#include "database/database.hpp"
#include "database/constitution_cache.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/grid_integrals.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "diffusion/data/zero_volume_phases.hpp"
#include "rez/data/index_tables.hpp"
#include "rez/data/phases.hpp"
#include "rez/data/rez_workspace.hpp"
#include "support/error_state.hpp"
#include "support/packed_text.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

i64 matrix_phase(i64 ldef, Ws iw) {
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[ldef + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kType] == phrec::kMatrix) return lap;
  }
  return 0;
}

// A side whose phase holds charged constituents and is not exempted by
// bit 10 of its status word.
bool charged_side(i64 iph, Ws rez) {
  // A phase without a table record has no status word to exempt it and counts as charged.
  if (!dccph(iph, rez)) return false;
  i64 rec = 0;
  ixind(iph, rezh::kPhaseTable, rec, rez);
  return rec <= 0 || !testb(phase_bit::kIonicLiquid, &rez[rec + phw::kBits]);
}

// Gives 0 when no structure is available, so the test for more than one sublattice in dvupdi fails
// and the velocity stays.
i64 sublattices(i64 iph, Ws rez) {
  const CachedStructure* s = cached_structure(iph, rez);
  return s != nullptr ? s->nsl : 0;
}

// The volume measure of a cell end at position x in geometry g.
double measure(double x, i64 g) {
  // dmovel uses these values only as a ratio of sums in one geometry, so a constant factor cancels
  // there.
  if (g == 1) return 2.0 * std::numbers::pi * x * x;
  if (g == 2) return 4.0 * std::numbers::pi / 3.0 * x * x * x;
  return x;
}

void set_velocity(i64 ldef, i64 word, double v, Ws iw) {
  if (ldef > 0) storr(ldef + word, iw, v);
}

// The region record of a cell whose successor is the cell's last record.
i64 last_region(i64 lc, Ws iw) {
  // Region link number i reaches from its own position to that of the next link, and the last link
  // only marks the outer end. The outermost region therefore belongs to the last link but one; a
  // cell with a single link gives 0.
  for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
    const i64 next = LinkView(iw, lr).next();
    if (next > 0 && LinkView(iw, next).next() <= 0) return lr;
  }
  return 0;
}

}  // namespace

void dvupdi(i64 ldefl, i64 ldefr, double& vl, double& vr, Ws iw, Ws rez) {
  if (ldefl <= 0 || ldefr <= 0) return;
  const i64 lapl = matrix_phase(ldefl, iw);
  const i64 lapr = matrix_phase(ldefr, iw);
  if (lapl <= 0 || lapr <= 0) return;
  const i64 phl = iw[lapl + phrec::kPhase];
  const i64 phr = iw[lapr + phrec::kPhase];
  const bool ql = charged_side(phl, rez);
  const bool qr = charged_side(phr, rez);
  // Two charged sides, or none, leave both velocities alone. Below, it is the charged side that is
  // stopped, and the sublattice count is taken from the opposite phase.
  if (ql == qr) return;
  if (ql && sublattices(phr, rez) > 1) vl = 0.0;
  if (qr && sublattices(phl, rez) > 1) vr = 0.0;
}

void dmovel(const double* x, i64 lts, i64 /*itr*/, double& dt, Ws iw, Ws rez) {
  // An error left over from earlier work is dropped here; otherwise the check at the end would
  // turn it into a fatal stop.
  if (error_pending()) {
    i64 code = 0;
    sg1err(code);
    reserr();
  }
  const i64 m = iw[dws::kMainRecord];
  // The interface loop sets only boundaries that have a velocity unknown. Zeroing first keeps
  // values of an earlier step from surviving at the others.
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 ldef = iw[lr + linkrec::kRegion];
      set_velocity(ldef, regvel::kLower, 0.0, iw);
      set_velocity(ldef, regvel::kUpper, 0.0, iw);
    }
  }
  for (const i64 r : chain<DiffusionRecord>(iw, iw[m + mainrec::kInterfaces])) {
    if (error_pending()) break;
    if (iw[r + unkrec::kKind] != unkrec::kVelocity) continue;
    const i64 right = iw[r + unkrec::kRightRegion];
    const i64 left = iw[r + unkrec::kLeftRegion];
    i64 side = 0;
    double r1 = 1.0;
    double r2 = 1.0;
    if (right > 0 && left > 0)
      dcfzvp(side, iw[r + unkrec::kSavedCell], left, right, r1, r2, iw, rez);
    if (error_pending()) break;
    // Index 0 means the stored word is the velocity itself; otherwise it scales the unknown, whose
    // index is 1-based. A scale of 0.5 with index 3 and x[2] = 4 gives 2.
    double v = loadr(r + unkrec::kScale, iw);
    if (iw[r + unkrec::kVelocityIndex] != 0) v *= x[iw[r + unkrec::kVelocityIndex] - 1];
    double vl = v;
    double vr = v;
    // With a region on both sides the velocities may differ: side 0 scales the right one, so v =
    // 2, r1 = 1, r2 = 0.5 gives vr = 1; side 1 holds the left still and other values the right.
    // With neither region present nothing is stored anyway.
    if ((right > 0) == (left > 0)) {
      if (side == 0) {
        vr = v * r2 / r1;
      } else if (side == 1) {
        vl = 0.0;
      } else {
        vr = 0.0;
      }
    }
    const i64 ldefl = left > 0 ? iw[left + linkrec::kRegion] : 0;
    const i64 ldefr = right > 0 ? iw[right + linkrec::kRegion] : 0;
    // Comes after the scaling so that a stop by dvupdi has the last word on the stored velocities.
    dvupdi(ldefl, ldefr, vl, vr, iw, rez);
    set_velocity(ldefl, regvel::kUpper, vl, iw);
    set_velocity(ldefr, regvel::kLower, vr, iw);
  }
  dt = loadr(m + mainrec::kTimestep, iw);
  if (!error_pending() && iw[m + mainrec::kCoarsening] == 1) {
    // The outer end of every cell takes up the change of volume.
    const i64 g = iw[dws::kGeometry];
    double vlast = 0.0;
    double vtot = 0.0;
    for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
      const i64 lr = last_region(lc, iw);
      if (lr <= 0) continue;
      const double w = loadr(lc + cellrec::kWeight, iw);
      const double a = loadr(lr + linkrec::kPosition, iw);
      const double b = loadr(LinkView(iw, lr).next() + linkrec::kPosition, iw);
      vlast += (measure(b, g) - measure(a, g)) * w;
      vtot += measure(b, g) * w;
    }
    // Share of the total volume, weighted over all cells, that lies inside the outermost regions'
    // inner boundaries. It divides below, hence the loop's exit when it is 0.
    const double q = vtot != 0.0 ? 1.0 - vlast / vtot : 1.0;
    const double p = static_cast<double>(g + 1);
    for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
      if (q == 0.0 || dt == 0.0) break;
      const i64 lr = last_region(lc, iw);
      const i64 ldef = lr > 0 ? iw[lr + linkrec::kRegion] : 0;
      if (ldef <= 0) continue;
      const double a = loadr(lr + linkrec::kPosition, iw);
      const double b = loadr(LinkView(iw, lr).next() + linkrec::kPosition, iw);
      if (a == 0.0) continue;
      const double ulow = loadr(ldef + regvel::kLower, iw);
      // t is the growth factor of the volume inside a. In planar geometry with one cell, a = 2, b
      // = 10 and a movement of 0.2 give t = 1.1 and q = 0.2, so the end goes to 10 + (0.1 / 0.2) *
      // 2 = 11: a and b both grow by a tenth. The power p makes the same balance hold for curved
      // geometries. A zero a is skipped above because it divides here.
      const double t = std::pow(ulow * dt / a + 1.0, p);
      const double end = std::pow(std::pow(b, p) + ((t - 1.0) / q) * std::pow(a, p), 1.0 / p);
      storr(ldef + regvel::kUpper, iw, (end - b) / dt);
    }
  }
  if (error_pending()) {
    st1err(1990, "DMOVEL", "ERROR MOVING VELOCITIES");
    dstop("DMOVEL ERROR MOVING VELOCITIES");
  }
}

void dcfvch(i64 lts, double* gridw, Ws iw) {
  const i64 m = iw[dws::kMainRecord];
  const double dt = loadr(m + mainrec::kTimestep, iw);
  const i64 g = iw[dws::kGeometry];
  // A separate pass over all regions, so that the decision to give up falls before any grid word
  // has changed. A width of 0.1 with v = -2 and dt = 0.1 would need 0.2 and ends the call.
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 ldef = iw[lr + linkrec::kRegion];
      if (ldef <= 0) continue;
      const double v = loadr(ldef + regvel::kUpper, iw);
      const double width = loadr(iw[ldef + regrec::kGrid] + iw[ldef + regrec::kPoints], iw);
      if (v < 0.0 && width < -dt * v) return;
    }
  }
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 r : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 s = LinkView(iw, r).next();
      if (s <= 0) break;
      const i64 defr = iw[r + linkrec::kRegion];
      const i64 defs = iw[s + linkrec::kRegion];
      if (defr <= 0 || defs <= 0) continue;
      const double vup = loadr(defr + regvel::kUpper, iw);
      const double vlo = loadr(defs + regvel::kLower, iw);
      if (vup == vlo) continue;
      const double d = (vup - vlo) * dt;
      // Starts at the region right of the interface and runs to the end of the cell. Regions
      // further right are thus shifted once for every such interface before them.
      for (const i64 t : chain<DiffusionRecord>(iw, s)) {
        const i64 ldef = iw[t + linkrec::kRegion];
        if (ldef <= 0) continue;
        const i64 n = iw[ldef + regrec::kPoints];
        const i64 grid = iw[ldef + regrec::kGrid];
        const double pos = loadr(t + linkrec::kPosition, iw);
        // dgrvfp works on absolute positions, since volume in curved geometry depends on the
        // distance from the origin. The same pos is taken off again before storing.
        for (i64 i = 0; i < n; ++i) gridw[i] = loadr(grid + 1 + i, iw) + pos;
        dgrvfp(n, g, d, gridw[0], std::span<double>(gridw, static_cast<std::size_t>(n)));
        for (i64 i = 0; i < n; ++i) storr(grid + 1 + i, iw, gridw[i] - pos);
      }
    }
  }
}

void dccpir(i64 lts, Ws iw, double* /*w*/, double* /*gridw*/) {
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 ldef = iw[lr + linkrec::kRegion];
      if (ldef <= 0) continue;
      const i64 n = iw[ldef + regrec::kPoints];
      const i64 grid = iw[ldef + regrec::kGrid];
      // At least two points are needed, as the step divides by n - 1.
      if (n < 2 || grid <= 0) continue;
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[ldef + regrec::kFirstPhase])) {
        if (iw[lap + phrec::kFreshMark] != phrec::kFreshProfile) continue;
        const double z1 = loadr(grid + 1, iw);
        const double zn = loadr(grid + n, iw);
        const double step = (zn - z1) / static_cast<double>(n - 1);
        for (i64 i = 1; i <= n; ++i) storr(grid + i, iw, z1 + static_cast<double>(i - 1) * step);
        const i64 a = iw[lap + phrec::kSiteFractions];
        const i64 nc = a > 0 ? iw[a + kArrayCount] : 0;
        for (i64 c = 0; c < nc; ++c) {
          // Values are stored constituent by constituent, n words each. With n = 5, point 2 of the
          // second constituent (c = 1) is at a + kPerPoint + 7.
          const i64 base = a + yfarr::kPerPoint + c * n;  // value of point i at base + i
          const double y1 = loadr(base + 1, iw);
          const double yn = loadr(base + n, iw);
          for (i64 i = 1; i <= n; ++i) {
            const double z = loadr(grid + i, iw);
            // Linear between the end values: 0.2 and 0.6 over five even points give 0.2, 0.3, 0.4,
            // 0.5, 0.6. A grid of zero width would divide by zero and gets y1 throughout.
            storr(base + i, iw, zn != z1 ? y1 + (yn - y1) * (z - z1) / (zn - z1) : y1);
          }
        }
        // Taking the mark away keeps a later call from flattening a profile that has since
        // developed.
        iw[lap + phrec::kFreshMark] = 0;
      }
    }
  }
}

}  // namespace vn
