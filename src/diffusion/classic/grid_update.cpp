/*
 * Makes each region's grid follow its two boundaries over a timestep, and renumbers the
 * composition unknowns when grids have changed size. dcgrdp walks the cells and regions, and
 * follow_boundaries uses the signs and sizes of the two end velocities to choose between growing
 * an end and redistributing the whole grid. A positive velocity points to larger coordinates, so a
 * region grows at its lower end when that velocity is negative. refresh_grid_unknowns is a
 * separate entry that assigns the blocks of u and refills it.
 */
#include "diffusion/classic/grid_update.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/database.hpp"
#include "diffusion/classic/grid_end_growth.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/classic/grid_redistribution.hpp"
#include "diffusion/classic/region_point_arrays.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/data/fatal_stop.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "support/error_state.hpp"
#include "support/record_chain.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

// How a region's grid follows its boundaries over the step.
enum class GridCase {
  kBothGrow = 1,
  kBothShrink = 2,
  kSameWay = 3,
  kUpperGrows = 4,
  kLowerGrows = 5,
};

// The rules run in order and a later one overrides an earlier one. The two dzero rules must stay
// last: a lower velocity that dzero takes as zero but is slightly negative first counts as
// kBothGrow and then becomes kUpperGrows.
GridCase classify(double vl, double vu) {
  GridCase c = GridCase::kSameWay;  // every pair falls under a rule below
  if (vl < 0.0 && vu > 0.0) c = GridCase::kBothGrow;
  if (vl > 0.0 && vu < 0.0) c = GridCase::kBothShrink;
  if ((vl > 0.0 && vu >= 0.0) || (vl <= 0.0 && vu < 0.0)) c = GridCase::kSameWay;
  if (dzero(vl) && vu > 0.0) c = GridCase::kUpperGrows;
  if (vl < 0.0 && dzero(vu)) c = GridCase::kLowerGrows;
  return c;
}

struct RegionStep {
  i64 lr;
  i64 ldef;
  i64 npts;
  double dt;
  double csize;
  // The absolute coordinate of the region's upper end before the update.
  double xr;
  Ws iw;
  Ws pw;
  Ws gw;
  Ws sw;
  double* wa;
  double* wb;

  void redistribute(double vl, double vu) const {
    dskrkg(lr, ldef, npts, vl, vu, dt, csize, iw, wa, wb, pw, gw, sw);
  }
  void grow_upper(double vu) const {
    // The check decides whether the end gains points through dad1pe or only its end point moves.
    if (dchkrm(ldef, npts, vu, dt, xr, iw)) {
      dad1pe(ldef, npts, vu, dt, iw, wb);
    } else {
      dmv1pe(ldef, npts, vu, dt, iw);
    }
  }
  void grow_lower(double vl) const {
    if (dchklm(ldef, vl, dt, xr, iw)) {
      dad1pb(ldef, npts, vl, dt, iw, wb);
    } else {
      dmv1pb(ldef, vl, dt, iw);
    }
  }
};

void follow_boundaries(const RegionStep& r, double vl, double vu) {
  switch (classify(vl, vu)) {
    case GridCase::kBothGrow: {
      // Both checks look at the grid before either end is changed. Where one end only moves, that
      // move goes first, so it still works on the grid that npts was read from.
      const bool lower = dchklm(r.ldef, vl, r.dt, r.xr, r.iw);
      const bool upper = dchkrm(r.ldef, r.npts, vu, r.dt, r.xr, r.iw);
      if (!lower && !upper) {
        dmv1pb(r.ldef, vl, r.dt, r.iw);
        dmv1pe(r.ldef, r.npts, vu, r.dt, r.iw);
      } else if (lower && !upper) {
        dmv1pe(r.ldef, r.npts, vu, r.dt, r.iw);
        dad1pb(r.ldef, r.npts, vl, r.dt, r.iw, r.wb);
      } else if (upper && !lower) {
        dmv1pb(r.ldef, vl, r.dt, r.iw);
        dad1pe(r.ldef, r.npts, vu, r.dt, r.iw, r.wb);
      } else {
        dadd2p(r.ldef, r.npts, vl, vu, r.dt, r.iw, r.wb);
      }
      return;
    }
    case GridCase::kBothShrink:
      r.redistribute(vl, vu);
      return;
    case GridCase::kSameWay:
      if (dzero(vl - vu)) return;  // the region moves as a whole
      if ((dzero(vl) && vu < 0.0) || (vl > 0.0 && dzero(vu))) {
        r.redistribute(vl, vu);
      } else if (vl < 0.0) {
        // Both ends move down. With vl = -1 and vu = -3 the upper end catches up and the region
        // shrinks; with vl = -3 and vu = -1 it grows at the lower end by the relative velocity -2.
        // The branch for upward motion mirrors this.
        if (vu <= vl) {
          r.redistribute(vl, vu);
        } else {
          r.grow_lower(vl - vu);
        }
      } else if (vu <= 0.0) {
        dstop(" FATAL GRID UPDATING ERROR ");
      } else if (vu <= vl) {
        r.redistribute(vl, vu);
      } else {
        r.grow_upper(vu - vl);
      }
      return;
    case GridCase::kUpperGrows:
      r.grow_upper(vu);
      return;
    case GridCase::kLowerGrows:
      r.grow_lower(vl);
      return;
  }
}

// The first phase of the region whose grid the update follows: a matrix or
// second-matrix phase.
bool has_matrix_phase(i64 ldef, Ws iw) {
  for (const i64 p : chain<DiffusionRecord>(iw, RegionView(iw, ldef)[regrec::kFirstPhase])) {
    const i64 kind = PhaseView(iw, p)[phrec::kType];
    if (kind == phrec::kMatrix || kind == phrec::kSecondMatrix) return true;
  }
  return false;
}

}  // namespace

void dcgrdp(i64 lts, Ws iw, double* wa, double* wb, Ws pw, Ws gw, Ws sw) {
  const i64 m = iw[dws::kMainRecord];
  const double dt = MainView(iw, m)[mainrec::kTimestep];
  const i64 g = iw[dws::kGeometry];
  for (const i64 lc : chain<DiffusionRecord>(iw, TimeStepView(iw, lts)[tsrec::kFirstCell])) {
    const i64 first = CellView(iw, lc)[cellrec::kFirstLink];
    if (first <= 0) continue;
    i64 last = first;
    for (const i64 lr : chain<DiffusionRecord>(iw, first)) last = lr;
    // The last link closes the cell, so its position is the cell's upper end and the two positions
    // span the whole cell.
    const double csize =
        span_size(LinkView(iw, first)[linkrec::kPosition], LinkView(iw, last)[linkrec::kPosition], g);
    for (const i64 lr : chain<DiffusionRecord>(iw, first)) {
      const i64 ldef = LinkView(iw, lr)[linkrec::kRegion];
      if (ldef <= 0) continue;
      const RegionView def(iw, ldef);
      // A pearlite region has been grown and regridded by its own update.
      if (def[regrec::kPearlite] > 0 || !has_matrix_phase(ldef, iw)) continue;
      const i64 npts = def[regrec::kPoints];
      const i64 grid = def[regrec::kGrid];
      if (npts < 3 || grid <= 0) continue;
      const double vl = def[regrec::kLowerVelocity];
      const double vu = def[regrec::kUpperVelocity];
      if (!std::isfinite(vl) || !std::isfinite(vu)) {
        dstop(" FATAL GRID UPDATING ERROR ");
        return;
      }
      if (dzero(vl) && dzero(vu)) continue;
      // Grid arrays count from 1, so grid + npts is the last point, measured from the region's
      // position.
      const double xr = double(LinkView(iw, lr)[linkrec::kPosition]) + loadr(grid + npts, iw);
      follow_boundaries(RegionStep{lr, ldef, npts, dt, csize, xr, iw, pw, gw, sw, wa, wb}, vl, vu);
      if (error_pending()) return;
      // The grid pointer is read again because growing an end may have put the coordinates in
      // another array. wb needs room for npts values.
      const i64 now = def[regrec::kGrid];
      for (i64 i = 1; i <= npts; ++i) wb[i - 1] = loadr(now + i, iw);
    }
  }
}

void refresh_grid_unknowns(i64 lts, Ws iw, Ws p3, Ws rez, double* u) {
  const i64 m = iw[dws::kMainRecord];
  const bool second = iw[m + mainrec::kSecondMatrix] == 1;
  i64 unknowns = 0;
  i64 largest = 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      if (lrg <= 0) continue;
      const i64 n = iw[lrg + regrec::kPoints];
      for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
        const i64 type = iw[lap + phrec::kType];
        if (type != phrec::kMatrix && type != phrec::kSecondMatrix) continue;
        const i64 sf = iw[lap + phrec::kSiteFractions];
        // Taken before the phase test below, so that the buffer y is also large enough for phases
        // that get no unknowns.
        if (sf > 0) largest = std::max(largest, iw[sf + kArrayCount] * n);
        if (!second && dcidn(iw[lap + phrec::kPhase], rez)) continue;
        for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[e + elrec::kRunning] < 1 || iw[e + elrec::kRole] != 1) continue;
          // Starts count from 1 and each block is as long as the region has points: two elements
          // in a region of 50 points start at 1 and 51, and the next region's first element starts
          // at 101.
          iw[e + elrec::kUnknowns] = unknowns + 1;
          unknowns += n;
        }
      }
    }
  }
  iw[m + mainrec::kGridUnknowns] = unknowns;
  // Without u only the block starts and the total are renewed.
  if (u == nullptr) return;
  std::vector<double> y(static_cast<std::size_t>(std::max<i64>(largest, 1)), 0.0);
  dmovpr(lts, iw, p3, rez, u, y.data());
}

}  // namespace vn
