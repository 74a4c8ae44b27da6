#include "diffusion/classic/grid_update.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/outside_services.hpp"
#include "diffusion/data/diffusion_data_lookup.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "diffusion/classic/grid_motion.hpp"
#include "diffusion/data/site_fraction_profiles.hpp"
#include "support/error_state.hpp"
#include "support/workspace.hpp"
#include "zuvo/equilibrium/outside_services.hpp"

namespace vn {

namespace {

// Boundary velocities of a region-definition record (reals).
constexpr i64 kLowerVelocity = 8;
constexpr i64 kUpperVelocity = 9;

// The site-fraction array of a phase record: word 1 the number of
// constituents m, then m blocks of n values.
struct Profile {
  i64 lap = 0;
  i64 array = 0;
  i64 m = 0;
};

// The grid of n absolute points moved over dt.
std::vector<double> moved(const std::vector<double>& x, double vl, double vr, double dt) {
  const i64 n = static_cast<i64>(x.size());
  std::vector<double> xnew(x.size());
  if (vl == vr) {
    // A region moving as a whole.
    for (std::size_t i = 0; i < x.size(); ++i) xnew[i] = x[i] + dt * vl;
    return xnew;
  }
  std::vector<double> u(x.size(), 0.0), unew(x.size()), w1(x.size()), w2(x.size());
  double right = vr;
  dnewgr(n, vl, right, dt, 0, 0, x.data(), u.data(), xnew.data(), unew.data(), w1.data(),
         w2.data());
  return xnew;
}

bool increasing(const std::vector<double>& x) {
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (!(x[i] > x[i - 1])) return false;
  }
  return true;
}

// A grid that a region's two ends passing each other give: the affine
// image of an increasing grid turned round (or collapsed to a point).
bool turned_round(const std::vector<double>& x) {
  for (std::size_t i = 1; i < x.size(); ++i) {
    if (!(x[i] <= x[i - 1])) return false;
  }
  return true;
}

// Every per-point array of region lrg (the site fractions and volume
// fractions of its phases) read off at the moved points xnew from the old
// grid x: the profile stays where it is in the cell.
void carry_profiles(i64 lrg, const std::vector<double>& x, const std::vector<double>& xnew, Ws iw) {
  const i64 n = static_cast<i64>(x.size());
  std::vector<double> block(x.size());
  auto carry = [&](i64 first) {
    for (i64 i = 0; i < n; ++i) block[static_cast<std::size_t>(i)] = loadr(first + i, iw);
    for (i64 i = 0; i < n; ++i) {
      storr(first + i, iw,
            profile_at(n, x.data(), block.data(), xnew[static_cast<std::size_t>(i)]));
    }
  };
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    const i64 sf = iw[lap + phrec::kSiteFractions];
    if (sf > 0) {
      for (i64 j = 0; j < iw[sf + kArrayCount]; ++j) carry(sf + kArrayCount + 1 + j * n);
    }
    const i64 vf = iw[lap + phrec::kVolumeFractions];
    if (vf > 0 && iw[vf] == n + 2) carry(vf + 2);
  }
}

// Inserts a point between positions k - 1 and k of every per-point array of
// region lrg, the value interpolated linearly at the new coordinate.
// False (nothing changed) when a phase holds a per-point array this grid
// update does not know.
bool insert_point(i64 lrg, std::vector<double>& x, std::size_t k, double at, Ws iw) {
  const i64 n = iw[lrg + regrec::kPoints];
  const double t = (at - x[k - 1]) / (x[k] - x[k - 1]);
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    if (iw[lap + phrec::kArray13] > 0) return false;
  }
  auto widened = [&](i64 old, i64 blocks, i64 head) {
    // head words before the blocks (after the size word)
    i64 a = 0;
    dtake(a, blocks * (n + 1) + head + 1, iw);
    if (a <= 0) return i64{0};
    for (i64 h = 1; h <= head; ++h) iw[a + h] = iw[old + h];
    for (i64 b = 0; b < blocks; ++b) {
      const i64 from = old + head + b * n;
      const i64 to = a + head + b * (n + 1);
      for (i64 i = 1; i <= n + 1; ++i) {
        const i64 j = i <= static_cast<i64>(k) ? i : i - 1;
        if (i == static_cast<i64>(k) + 1) {
          const double lo = loadr(from + static_cast<i64>(k), iw);
          const double hi = loadr(from + static_cast<i64>(k) + 1, iw);
          storr(to + i, iw, lo + t * (hi - lo));
        } else {
          iw[to + i] = iw[from + j];
        }
      }
    }
    return a;
  };
  for (const i64 lap : chain<DiffusionRecord>(iw, iw[lrg + regrec::kFirstPhase])) {
    const i64 sf = iw[lap + phrec::kSiteFractions];
    if (sf > 0) {
      const i64 m = iw[sf + kArrayCount];
      const i64 a = widened(sf, m, 1);
      if (a <= 0) return false;
      // The site records point at their constituent's first value.
      for (const i64 s : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
        const i64 first = iw[s + siterec::kValueIndex];
        if (first <= 0) continue;
        const i64 j = (first - sf - 2) / n;
        iw[s + siterec::kValueIndex] = a + 2 + j * (n + 1);
      }
      drels(sf, iw[sf], iw);
      iw[lap + phrec::kSiteFractions] = a;
    }
    const i64 vf = iw[lap + phrec::kVolumeFractions];
    if (vf > 0 && iw[vf] == n + 1) {
      const i64 a = widened(vf, 1, 0);
      if (a <= 0) return false;
      drels(vf, iw[vf], iw);
      iw[lap + phrec::kVolumeFractions] = a;
    }
  }
  const i64 grid = iw[lrg + regrec::kGrid];
  i64 g = 0;
  dtake(g, n + 2, iw);
  if (g <= 0) return false;
  drels(grid, iw[grid], iw);
  iw[lrg + regrec::kGrid] = g;
  iw[lrg + regrec::kPoints] = n + 1;
  x.insert(x.begin() + static_cast<std::ptrdiff_t>(k), at);
  return true;
}

// The start of every independent element's block in the composition
// vector, region by region as the interface equilibria number them, and
// the vector rebuilt from the stored profiles.
void renumber_profiles(i64 lts, Ws iw, Ws p3, Ws rez, double* u) {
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
        if (sf > 0) largest = std::max(largest, iw[sf + kArrayCount] * n);
        if (!second && dcidn(iw[lap + phrec::kPhase], rez)) continue;
        for (const i64 e : chain<DiffusionRecord>(iw, iw[lap + phrec::kElements])) {
          if (iw[e + elrec::kRunning] < 1 || iw[e + elrec::kRole] != 1) continue;
          iw[e + elrec::kUnknowns] = unknowns + 1;
          unknowns += n;
        }
      }
    }
  }
  iw[m + mainrec::kGridUnknowns] = unknowns;
  if (u == nullptr) return;
  std::vector<double> y(static_cast<std::size_t>(std::max<i64>(largest, 1)), 0.0);
  dmovpr(lts, iw, p3, rez, u, y.data());
}

}  // namespace

void dcgrdp(i64 lts, Ws iw, double* u, double* /*w*/, Ws rez, Ws p3, Ws /*scr*/) {
  const i64 m = iw[dws::kMainRecord];
  const double dt = loadr(m + mainrec::kTimestep, iw);
  bool added = false;
  for (const i64 lc : chain<DiffusionRecord>(iw, iw[lts + tsrec::kFirstCell])) {
    for (const i64 lr : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      const i64 lrg = iw[lr + linkrec::kRegion];
      // A pearlite region has been grown and regridded by its own update.
      if (lrg <= 0 || iw[lrg + regrec::kPearlite] > 0) continue;
      const i64 n = iw[lrg + regrec::kPoints];
      const i64 grid = iw[lrg + regrec::kGrid];
      const double vl = loadr(lrg + kLowerVelocity, iw);
      const double vr = loadr(lrg + kUpperVelocity, iw);
      if (n < 2 || grid <= 0 || (vl == 0.0 && vr == 0.0)) continue;
      const double position = loadr(lr + linkrec::kPosition, iw);
      std::vector<double> x(static_cast<std::size_t>(n));
      for (i64 i = 1; i <= n; ++i)
        x[static_cast<std::size_t>(i - 1)] = position + loadr(grid + i, iw);
      // An end that grows (moves outwards) may need a new point; the checks
      // read the grid before it moves.
      const bool lower = n >= 3 && vl * dt < 0.0 && dchklm(lrg, vl, dt, 0.0, iw);
      const bool upper = n >= 3 && vr * dt > 0.0 && dchkrm(lrg, n, vr, dt, 0.0, iw);
      std::vector<double> xnew = moved(x, vl, vr, dt);
      const bool finite =
          std::all_of(xnew.begin(), xnew.end(), [](double v) { return std::isfinite(v); });
      const bool forward = finite && increasing(xnew);
      if (!forward && !(finite && turned_round(xnew))) {
        dstop(" FATAL GRID UPDATING ERROR");
        return;
      }
      carry_profiles(lrg, x, xnew, iw);
      // The new point halves the end interval when that interval has become
      // wider than its neighbour by more than a quarter; halving narrower
      // ones step after step would crowd the points at the end.
      // A region whose ends passed each other has vanished over the step:
      // its grid is kept turned round (width 0 or below), for the region
      // events to find, and gets no new point.
      if (upper && forward) {
        const std::size_t k = xnew.size() - 1;
        if (xnew[k] - xnew[k - 1] > 1.25 * (xnew[k - 1] - xnew[k - 2])) {
          added = insert_point(lrg, xnew, k, 0.5 * (xnew[k - 1] + xnew[k]), iw) || added;
        }
      }
      if (lower && forward && xnew[1] - xnew[0] > 1.25 * (xnew[2] - xnew[1])) {
        added = insert_point(lrg, xnew, 1, 0.5 * (xnew[0] + xnew[1]), iw) || added;
      }
      if (error_pending()) return;
      const i64 g = iw[lrg + regrec::kGrid];
      storr(lr + linkrec::kPosition, iw, xnew.front());
      for (std::size_t i = 0; i < xnew.size(); ++i) {
        storr(g + static_cast<i64>(i) + 1, iw, xnew[i] - xnew.front());
      }
    }
  }
  if (added) renumber_profiles(lts, iw, p3, rez, u);
}

}  // namespace vn
