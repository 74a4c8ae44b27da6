/*
 * Checks a computed equilibrium against the grid, looking for a point whose phase would be more
 * stable than the plane given by chpot. roptstz gathers the lowest points, skips those close to
 * known constitutions, and iterates each remaining one in composition set 1 of its phase,
 * restoring that set afterwards. It returns the point with the largest driving force, 0 when none
 * is found, or -1 when the lowest bin is crowded. roptst does a plain search by depth without
 * iterating, and rmjshy prints the current constitutions. The working tables are shared by all
 * calls, so roptstz must not be entered again while it runs.
 */
#include "zuvo/global/older_result_test.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "rez/data/data.hpp"
#include "rez/gibbs/gibbs.hpp"
#include "support/record_chain.hpp"
#include "support/support.hpp"
#include "zuvo/equilibrium/equilibrium.hpp"
#include "zuvo/global/distance_bins.hpp"
#include "zuvo/global/older_grid.hpp"
#include "zuvo/global/refinement.hpp"

namespace vn {

namespace {

constexpr i64 kBins = kDistanceBins;
constexpr i64 kCrowdedFirstBin = 990;
constexpr std::size_t kMostCandidates = 1000;
constexpr std::size_t kMostTried = 100;
constexpr i64 kKeptFractions = 20;
constexpr std::size_t kFractions = 5000;
constexpr i64 kMostLimits = 80;
constexpr double kOnThePlane = 1.0e-6;
constexpr double kClearForce = 1.0e-4;
constexpr double kSameConstitution = 0.06;
constexpr double kSameProperty = 0.001;
constexpr double kFewAtoms = 0.01;

// The working tables, overwritten by every call.
struct Tables {
  // Bins are numbered from 1, hence the extra entry.
  std::array<i64, kBins + 1> hist{};
  std::array<double, kFractions> yfrg{};
  std::array<double, kFractions> yfrph{};
  // Holds set 1's own constitution during a trial, so nothing else may write here between the save
  // and the restore.
  std::array<double, kFractions> yfrs{};
  std::array<double, kFractions> yfrg2{};
  std::array<double, kMaxElementIndex + 1> xf1{};
  std::array<double, kMaxElementIndex + 1> xf2{};
  std::array<i64, kMostLimits> karr{};
  std::array<double, kMostLimits> xll{};
  std::array<double, kMostLimits> xhl{};
};

Tables& tables() {
  static Tables t;
  return t;
}

struct Tried {
  i64 point = 0;
  i64 phase = 0;
  // Only the first 20 fractions are kept; a phase with more is rebuilt from its point when a full
  // comparison is needed.
  std::array<double, kKeptFractions> y{};
};

double height(i64 i, i64 ne, const float* xmf, const double* gval, const double* chpot) {
  double s = 0.0;
  for (i64 k = 0; k < ne; ++k) s += static_cast<double>(xmf[(i - 1) * ne + k]) * chpot[k];
  return gval[i - 1] - s;
}

double largest_difference(const double* a, const double* b, i64 n) {
  double d = 0.0;
  for (i64 i = 0; i < n; ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

// The difference is relative for large values and absolute below 1: -50 and -50.04 give 0.04 / 50
// = 0.0008 and count as the same.
bool same_property(double trial, double other) {
  return std::abs((trial - other) / std::max(1.0, std::abs(trial))) <= kSameProperty;
}

// The constitution of a point; its number of fractions, 0 on an error
// (left pending).
i64 rebuild(i64 point, double* y, const i64* ident, i64 mnrgpt, i64 stic, Ws w, Ws g) {
  // Callers must clear the pending error themselves when they go on after a 0.
  i64 eq = iqpreq(w);
  double tp[2] = {0.0, 0.0};
  i64 p = point;
  i64 ny = 0;
  i64 ticks = stic;
  // Mode 2 only reads the identifiers.
  qmjbsv2(2, eq, tp, p, ny, nullptr, nullptr, const_cast<i64*>(ident), y, mnrgpt, ticks, w, g);
  return error_pending() ? 0 : ny;
}

}  // namespace

void roptstz(i64& result, i64 ne, i64 ng, const float* xmf, const double* gval,
             const double* chpot, const i64* ident, i64 mnrgpt, i64 stic, Ws w, Ws g) {
  if (ng < 1) {
    st2err(3045, "ROPTSTZ", "NO GRIDPOINTS");
    return;
  }
  if (ne < 1) {
    st2err(3046, "ROPTSTZ", "NO ELEMENTS");
    return;
  }
  Tables& t = tables();
  result = 0;
  t.hist.fill(0);
  for (i64 i = 1; i <= ng; ++i) {
    ++t.hist[static_cast<std::size_t>(distance_bin(height(i, ne, xmf, gval, chpot)))];
  }
  // Too many points crowd the lowest bin to try them one by one, so -1 is returned without any
  // trial.
  if (t.hist[1] >= kCrowdedFirstBin) {
    result = -1;
    return;
  }
  // Stays at the last bin when the running count never passes 1000.
  i64 k = kBins;
  i64 running = 0;
  for (i64 b = 1; b <= kBins; ++b) {
    running += t.hist[static_cast<std::size_t>(b)];
    if (running > static_cast<i64>(kMostCandidates)) {
      k = b;
      break;
    }
  }
  // The limit grows by a factor of 1.2 per bin: k = 1 gives 1e-6 and k = 11 gives about 6.2e-6.
  const double threshold = 1.0e-6 * std::pow(1.2, static_cast<double>(k - 1));
  // The candidates below the threshold; at the top threshold there may be
  // more than the table holds, and the lowest of them are kept.
  std::vector<std::pair<double, i64>> below;
  for (i64 i = 1; i <= ng; ++i) {
    const double d = height(i, ne, xmf, gval, chpot);
    if (d < threshold) below.emplace_back(d, i);
  }
  if (below.size() > kMostCandidates) {
    // Pairs compare by height first, so the 1000 lowest come to the front in no particular order;
    // the sort then brings back grid order.
    std::nth_element(below.begin(), below.begin() + kMostCandidates, below.end());
    below.resize(kMostCandidates);
    std::sort(below.begin(), below.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
  }
  std::vector<double> heights(below.size());
  for (std::size_t c = 0; c < below.size(); ++c) heights[c] = below[c].first;
  std::vector<i64> order(below.size());
  // order holds positions counted from 1, hence the o - 1 below. The early exits in the loop rely
  // on the heights ascending.
  if (!below.empty()) sortdx(static_cast<i64>(below.size()), heights.data(), order.data());

  const i64 eq = iqpreq(w);
  double tpar[2] = {0.0, 0.0};
  gettp(tpar, g);
  double best = -1.0;
  std::vector<Tried> tried;
  tried.reserve(kMostTried);
  // Two elements allow 35 trials, one element gets the minimum of 10, and from three elements on
  // the cap of 100 applies.
  const auto most_tried = static_cast<std::size_t>(std::max<i64>(10, 65 * ne - 95));

  for (const i64 o : order) {
    const auto& [d, point] = below[static_cast<std::size_t>(o - 1)];
    // A clear driving force ends the work once the points on or below the plane are used up; those
    // are still tried, since one may give a larger force.
    if (best > kClearForce && d > kOnThePlane) return;
    // The element-dependent limit spares points on or below the plane, but the cap of 100 holds
    // for them too. Breaking rather than returning leads to the final stability test.
    if ((tried.size() >= most_tried && d > kOnThePlane) || tried.size() >= kMostTried) {
      if (best < kOnThePlane) break;
      return;
    }
    const i64 ph = ident[2 * (point - 1)];
    if (gstsph(1, ph, g)) continue;
    const i64 ny = rebuild(point, t.yfrg.data(), ident, mnrgpt, stic, w, g);
    if (ny == 0) {
      // A point that cannot be rebuilt cannot be tried.
      reserr();
      continue;
    }
    // Near a composition set of its phase taking part: not tried.
    bool near = false;
    for (const i64 loc : chain(w, w[eq + eqw::kPhases])) {
      if (near) break;
      // Sets with a negative status are passed over, so a candidate may resemble one of them and
      // still be tried.
      if (w[loc + zpw::kPhase] != ph || w[loc + zpw::kStatus] < 0) continue;
      i64 m = 0;
      gsphgy(ph, w[loc + zpw::kSet], m, t.yfrph.data(), g);
      near = largest_difference(t.yfrg.data(), t.yfrph.data(), ny) <= kSameConstitution;
    }
    reserr();
    if (near) continue;
    // Near a candidate of its phase tried before: not tried again.
    for (const Tried& e : tried) {
      if (near) break;
      if (e.phase != ph) continue;
      // A cheap filter: if the first 20 fractions already differ by more than 0.06, the full sets
      // do too. Otherwise longer constitutions are rebuilt and compared whole; if that rebuild
      // fails, the candidate counts as new.
      const i64 first = std::min(ny, kKeptFractions);
      if (largest_difference(t.yfrg.data(), e.y.data(), first) > kSameConstitution) continue;
      if (ny <= kKeptFractions) {
        near = true;
      } else if (rebuild(e.point, t.yfrph.data(), ident, mnrgpt, stic, w, g) > 0) {
        near = largest_difference(t.yfrg.data(), t.yfrph.data(), ny) <= kSameConstitution;
      }
    }
    reserr();
    if (near) continue;

    // Trial: the candidate as start constitution of set 1, iterated.
    i64 saved = 0;
    // Must come before the candidate is stored, which overwrites set 1.
    gsphgy(ph, 1, saved, t.yfrs.data(), g);
    i64 set = 1;
    gspyf(ph, set, t.yfrg.data(), g);
    reserr();
    i64 loc = 0;
    qffind(loc, ph, 1, w);
    if (loc <= 0) {
      // Set 1 gets its own constitution back before the error is reported.
      reserr();
      set = 1;
      gspyf(ph, set, t.yfrs.data(), g);
      reserr();
      result = 0;
      st2err(3050, "ROPTSTZ", "Phase not found in list");
      return;
    }
    qtrany(loc, w, g);
    // Copied as plain words and written back unchanged, so no conversion can alter them.
    const i64 saved_force = w[loc + zpw::kDrivingForce];
    const i64 saved_gibbs = w[loc + zpw::kGibbsEnergy];
    const double force = refined_driving_force(loc, eq, w, g);
    i64 m = 0;
    gsphgy(ph, 1, m, t.yfrg2.data(), g);
    // Moles, composition and both properties are read while set 1 still holds the iterated trial;
    // after the restore they would describe the old constitution.
    double moles = 0.0;
    qpmass(0, -1, ph, 1, moles, w, g);
    t.xf1.fill(0.0);
    gsgxf(ph, 1, t.xf1.data(), g);
    double g1 = 0.0;
    double s1 = 0.0;
    gmc(ph, 1, g1, g);
    smc(ph, 1, s1, g);
    reserr();
    // Restore: the driving force, the Gibbs energy it was measured from and
    // set 1 as they were. A stability test that runs later reads the Gibbs
    // energy word with set 1's own constitution.
    w[loc + zpw::kDrivingForce] = saved_force;
    w[loc + zpw::kGibbsEnergy] = saved_gibbs;
    set = 1;
    gspyf(ph, set, t.yfrs.data(), g);
    if (!error_pending()) qtrany(loc, w, g);
    // A failed restore leaves its error pending and ends the test, with result still naming the
    // best point so far.
    if (error_pending()) return;
    // Recorded before the checks below, so a rejected trial also counts towards the limits and
    // keeps its neighbours from being tried.
    Tried e;
    e.point = point;
    e.phase = ph;
    // Stores the constitution before iteration, because later candidates are compared as grid
    // points too.
    std::copy_n(t.yfrg.begin(), std::min(ny, kKeptFractions), e.y.begin());
    tried.push_back(e);

    if (std::abs(moles) < kFewAtoms) continue;
    i64 nlim = 0;
    gsecl(ph, nlim, t.karr.data(), t.xll.data(), t.xhl.data(), g);
    reserr();
    bool outside = false;
    // The count is clamped to the table size, so limits beyond the 80th are not looked at.
    for (i64 l = 0; l < std::clamp<i64>(nlim, 0, kMostLimits) && !outside; ++l) {
      const i64 el = t.karr[static_cast<std::size_t>(l)];
      // An element index outside the table is taken as fraction 0, which still fails a lower limit
      // above zero.
      const double v = el >= 1 && el <= kMaxElementIndex ? t.xf1[static_cast<std::size_t>(el - 1)]
                                                         : 0.0;
      outside = v < t.xll[static_cast<std::size_t>(l)] || v > t.xhl[static_cast<std::size_t>(l)];
    }
    if (outside) continue;
    bool duplicate = false;
    // Iteration may have moved the trial onto a set already taking part, which the earlier check
    // of the starting constitution could not see. Set 1 has its own constitution back by now, so
    // it is compared like the others.
    for (const i64 r : chain(w, w[eq + eqw::kPhases])) {
      if (duplicate) break;
      if (w[r + zpw::kPhase] != ph || w[r + zpw::kStatus] < 0) continue;
      const i64 s = w[r + zpw::kSet];
      t.xf2.fill(0.0);
      gsgxf(ph, s, t.xf2.data(), g);
      double g2 = 0.0;
      double s2 = 0.0;
      gmc(ph, s, g2, g);
      smc(ph, s, s2, g);
      if (error_pending()) {
        reserr();
        continue;
      }
      duplicate = largest_difference(t.xf1.data(), t.xf2.data(), ne) <= kSameProperty &&
                  same_property(g1, g2) && same_property(s1, s2);
    }
    if (duplicate) continue;
    // best starts at -1, so result may briefly name a point with a negligible force; the check
    // after the loop discards it.
    if (force > best) {
      best = force;
      result = point;
    }
  }
  // The candidates ran out: a point found with a driving force as large as
  // the one that ends the trials early is still reported.
  if (best >= kOnThePlane && result > 0) return;
  result = 0;
  i64 add = 0;
  qptest_at_current_constitutions(add, w, g);
  reserr();
}

// Picks the deepest point more than 1e-6 below the plane, or 0. A height of -3e-6 qualifies, -5e-7
// does not, and the first of equal depths is kept.
void roptst(i64 ne, i64 ng, const float* xmf, const double* gval, const double* chpot,
            i64& result) {
  if (ng <= 0) st2err(3045, "ROPTST", "NO GRIDPOINTS");
  if (ne <= 0) st2err(3046, "ROPTST", "NO ELEMENTS");
  result = 0;
  double best = kOnThePlane;
  for (i64 i = 1; i <= ng; ++i) {
    const double depth = -height(i, std::max<i64>(ne, 0), xmf, gval, chpot);
    if (depth > best) {
      best = depth;
      result = i;
    }
  }
}

void rmjshy(Ws w, Ws g) {
  constexpr i64 kPerLine = 40;
  const i64 unit = output_unit();
  const i64 eq = iqpreq(w);
  std::vector<double> y(kFractions, 0.0);
  // The equilibrium record is read only when its index is positive; otherwise the chain starts
  // from 0.
  for (const i64 loc : chain(w, eq > 0 ? w[eq + eqw::kPhases] : 0)) {
    const i64 ph = w[loc + zpw::kPhase];
    const i64 set = w[loc + zpw::kSet];
    i64 ny = 0;
    gsphgy(ph, set, ny, y.data(), g);
    if (error_pending()) return;
    write_list(unit, {"IPH,ICS,FAKD,NY,y_i"});
    std::string line =
        concat({fmt_i(ph, 3), fmt_i(set, 3), fmt_i(w[loc + zpw::kStatus], 4), fmt_i(ny, 3)});
    for (i64 i = 0; i < ny; ++i) {
      // Breaks before the 41st, 81st and later values, so 85 fractions print as 40, 40 and 5, with
      // the set's identifiers on the first line only.
      if (i > 0 && i % kPerLine == 0) {
        unit_write_line(unit, line);
        line.clear();
      }
      line += fmt_f(y[static_cast<std::size_t>(i)], 10, 3);
    }
    unit_write_line(unit, line);
  }
}

}  // namespace vn
