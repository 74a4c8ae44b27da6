#include "diffusion/pearlite/pearlite_colony.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "database/component_queries.hpp"
#include "diffusion/data/diffusion_records.hpp"
#include "diffusion/data/diffusion_workspace.hpp"
#include "database/record_kinds.hpp"
#include "diffusion/pearlite/pearlite_data.hpp"
#include "diffusion/pearlite/pearlite_setup.hpp"
#include "support/engine_workspaces.hpp"
#include "support/error_state.hpp"
#include "support/fortran_format.hpp"
#include "support/host_messages.hpp"
#include "support/record_chain.hpp"
#include "support/text.hpp"
#include "support/units.hpp"
#include "support/workspace.hpp"

namespace vn {

namespace {

constexpr i64 kMaxPoints = 999;
constexpr i64 kMaxValues = 999;
constexpr const char* kRoutine = "PEAUPG";

// A record of n + 1 words holding values[0..n-1] in words 1..n, in place
// of the record at word `link` (released when there is one).
void replace_array(i64 link, const double* values, i64 n, Ws iw) {
  i64 l = 0;
  dtake(l, n + 1, iw);
  if (l <= 0) return;
  for (i64 j = 1; j <= n; ++j) storr(l + j, iw, values[j - 1]);
  if (iw[link] > 0) drels(iw[link], iw[iw[link]], iw);
  iw[link] = l;
}

// The site-fraction array of phase record lap for npt points from its m
// profiles (profile k at values[k npt ..]); the constituent records point
// at their values.
void replace_site_fractions(i64 lap, const double* values, i64 m, i64 npt, Ws iw) {
  i64 a = 0;
  dtake(a, m * npt + 2, iw);
  if (a <= 0) return;
  const CountedReals fractions = counted_reals(iw, a);
  fractions.count() = m;
  i64 k = 0;
  for (const i64 c : chain<DiffusionRecord>(iw, iw[lap + phrec::kSites])) {
    if (k >= m) break;
    iw[c + siterec::kValueIndex] = fractions.word(1 + npt * k);
    for (i64 j = 0; j < npt; ++j) fractions[1 + npt * k + j] = values[npt * k + j];
    ++k;
  }
  const i64 old = iw[lap + phrec::kSiteFractions];
  if (old > 0) drels(old, iw[old], iw);
  iw[lap + phrec::kSiteFractions] = a;
}

// The grid and the per-point arrays of both lamella phase records of
// region-definition record d from x and the value table.
void write_region(i64 d, const std::vector<double>& x, const i64 counts[3],
                  const std::vector<double> table[3], i64 npt, Ws iw) {
  replace_array(d + regrec::kGrid, x.data(), npt, iw);
  if (error_pending()) return;
  iw[d + regrec::kPoints] = npt;
  const i64 pa = iw[d + regrec::kFirstPhase];
  const i64 pb = PhaseView(iw, pa).next();
  const i64 laps[2] = {pa, pb};
  for (i64 p = 0; p < 2; ++p) {
    const i64 lap = laps[p];
    replace_array(lap + phrec::kVolumeFractions, table[0].data() + npt * (2 * p), npt, iw);
    if (error_pending()) return;
    replace_array(lap + phrec::kLamellaThicknesses, table[0].data() + npt * (2 * p + 1), npt, iw);
    if (error_pending()) return;
    replace_site_fractions(lap, table[1 + p].data(), counts[1 + p], npt, iw);
    if (error_pending()) return;
  }
}

// The cell number of the cell whose region chain holds lr in the current
// time step; 0 when none does.
i64 cell_number(i64 lr, Ws iw) {
  const i64 main = iw[dws::kMainRecord];
  const i64 lts = main > 0 ? iw[main + mainrec::kCurrentTimeStep] : 0;
  for (const i64 lc : chain<DiffusionRecord>(iw, lts > 0 ? iw[lts + tsrec::kFirstCell] : 0)) {
    for (const i64 l : chain<DiffusionRecord>(iw, iw[lc + cellrec::kFirstLink])) {
      if (l == lr) return iw[lc + cellrec::kNumber];
    }
  }
  return 0;
}

// The site fractions of the new point of a lamella phase record: u from
// element-model word `u_word`, r the site ratio of its second sublattice.
bool new_point_site_fractions(i64 lap, i64 lpe, i64 u_word, double r, std::vector<double>& y, Ws iw,
                              Ws rez) {
  const i64 first = iw[lap + phrec::kSites];
  if (first <= 0) {
    st2err(1000, kRoutine, "FATAL ERROR IN PEAUPG: NO SITE FRACTION RECORD");
    return false;
  }
  const i64 n_el = pearlite_element_count(lpe, iw);
  const i64 dependent = std::abs(iw[lpe + pearlite::kDependentSpecies]);
  // u of each constituent's element (0 for the dependent and the vacancy).
  auto u_of = [&](i64 isp, double& u) {
    for (i64 i = 1; i <= n_el; ++i) {
      if (std::abs(iw[lpe + pearlite::kDependentSpecies + i]) != isp) continue;
      i64 lmx = 0;
      getlmx(lpe, iw[lpe + pearlite::kDependentElement + i], lmx, iw);
      if (lmx <= 0) return false;
      u = loadr(lmx + u_word, iw);
      return true;
    }
    st2err(1000, kRoutine, "FATAL ERROR IN PEAUPG: SPECIE MISSING");
    return false;
  };
  double a = 1.0, b = r;
  for (const i64 c : chain<DiffusionRecord>(iw, first)) {
    const i64 isp = iw[c + siterec::kSpecies];
    if (isp == dependent || dcisva(isp, rez)) continue;
    double u = 0.0;
    if (!u_of(isp, u)) return false;
    if (dczvsy(isp, rez)) {
      b -= u;
    } else {
      a -= u;
    }
  }
  y.clear();
  for (const i64 c : chain<DiffusionRecord>(iw, first)) {
    const i64 isp = iw[c + siterec::kSpecies];
    double value = 0.0;
    if (isp == dependent) {
      value = a;
    } else if (dcisva(isp, rez)) {
      value = b;
    } else if (!u_of(isp, value)) {
      return false;
    }
    y.push_back(value / loadr(c + siterec::kRatio, iw));
  }
  return true;
}

// Stored value j (1-based) of constituent record c of phase record lap in
// a region of n points; "none" when the array cannot hold it.
double stored_site_fraction(i64 lap, i64 c, i64 j, i64 n, Ws iw) {
  const i64 a = iw[lap + phrec::kSiteFractions];
  const i64 start = iw[c + siterec::kValueIndex];
  if (a <= 0 || start < a + 2 || start + n > a + iw[a]) return kMissingReal;
  return loadr(start + j - 1, iw);
}

double stored_value(i64 l, i64 j, i64 n, Ws iw) {
  if (l <= 0 || iw[l] < n + 1) return kMissingReal;
  return loadr(l + j, iw);
}

}  // namespace

void peaupg(double dt, double v, i64 lr, Ws iw, Ws rez) {
  const i64 d = lr > 0 ? iw[lr + linkrec::kRegion] : 0;
  const i64 pa = d > 0 ? iw[d + regrec::kFirstPhase] : 0;
  const i64 pb = pa > 0 ? PhaseView(iw, pa).next() : 0;
  const i64 lpe = d > 0 ? iw[d + regrec::kPearlite] : 0;
  const i64 grid = d > 0 ? iw[d + regrec::kGrid] : 0;
  if (pa <= 0 || pb <= 0 || lpe <= 0 || grid <= 0) {
    st2err(1000, kRoutine, "ZERO VALUED RECORD POINTER");
    return;
  }
  const i64 n = iw[d + regrec::kPoints];
  if (n >= kMaxPoints) {
    st2err(1001, kRoutine, "TOO MANY GRID POINTS");
    return;
  }
  const bool left = iw[lpe + pearlite::kRightOfNeighbour] == 1;
  const i64 npt = n + 1;

  // The new point's values; nothing of the region changes before they and
  // the sizes of the new arrays are known to be good.
  const double phi = loadr(lpe + pearlite::kAlphaFraction, iw);
  const double s = loadr(lpe + pearlite::kSpacing, iw);
  const double amounts[4] = {phi, phi * s, 1.0 - phi, (1.0 - phi) * s};
  const i64 laps[2] = {pa, pb};
  std::vector<double> y[2];
  i64 counts[3] = {4, 0, 0};
  for (i64 p = 0; p < 2; ++p) {
    const i64 u_word = p == 0 ? pearlmx::kAlphaAtInterface : pearlmx::kBetaAtInterface;
    const double r =
        loadr(lpe + (p == 0 ? pearlite::kAlphaSiteRatio : pearlite::kBetaSiteRatio), iw);
    if (!new_point_site_fractions(laps[p], lpe, u_word, r, y[p], iw, rez)) return;
    counts[1 + p] = static_cast<i64>(y[p].size());
    if (npt * counts[1 + p] > kMaxValues) {
      st2err(1002, kRoutine, "ARRAY DIMENSION EXCEEDED");
      return;
    }
  }

  const double h = std::abs(v) * dt;
  std::vector<double> x(static_cast<std::size_t>(npt));
  for (i64 j = 1; j <= n; ++j) {
    const double old = loadr(grid + j, iw);
    x[static_cast<std::size_t>(left ? j : j - 1)] = left ? old + h : old;
  }
  if (left) {
    x[0] = 0.0;
  } else {
    x[static_cast<std::size_t>(n)] = (n > 0 ? x[static_cast<std::size_t>(n - 1)] : 0.0) + h;
  }

  // The table: new point first when the front is at the left end, last
  // otherwise; an old point whose site fractions are still "none" takes
  // the new point's values.
  const i64 at_new = left ? 0 : n;
  auto slot = [&](i64 j) { return left ? j : j - 1; };  // old point j (1-based)
  std::vector<double> table[3];
  table[0].assign(static_cast<std::size_t>(4 * npt), 0.0);
  for (i64 p = 0; p < 2; ++p) {
    const i64 lap = laps[p];
    const i64 m = counts[1 + p];
    table[1 + p].assign(static_cast<std::size_t>(m * npt), 0.0);
    const i64 first_site = iw[lap + phrec::kSites];
    for (i64 j = 1; j <= n; ++j) {
      const bool unset = stored_site_fraction(lap, first_site, j, n, iw) == kMissingReal;
      const i64 to = slot(j);
      table[0][static_cast<std::size_t>(npt * (2 * p) + to)] =
          unset ? amounts[2 * p] : stored_value(iw[lap + phrec::kVolumeFractions], j, n, iw);
      table[0][static_cast<std::size_t>(npt * (2 * p + 1) + to)] =
          unset ? amounts[2 * p + 1] : stored_value(iw[lap + phrec::kLamellaThicknesses], j, n, iw);
      i64 k = 0;
      for (const i64 c : chain<DiffusionRecord>(iw, first_site)) {
        table[1 + p][static_cast<std::size_t>(npt * k + to)] =
            unset ? y[p][static_cast<std::size_t>(k)] : stored_site_fraction(lap, c, j, n, iw);
        ++k;
      }
    }
    table[0][static_cast<std::size_t>(npt * (2 * p) + at_new)] = amounts[2 * p];
    table[0][static_cast<std::size_t>(npt * (2 * p + 1) + at_new)] = amounts[2 * p + 1];
    for (i64 k = 0; k < m; ++k) {
      table[1 + p][static_cast<std::size_t>(npt * k + at_new)] = y[p][static_cast<std::size_t>(k)];
    }
  }

  write_region(d, x, counts, table, npt, iw);
  if (error_pending()) return;
  peargp(lr, x, counts, table, npt, iw);
}

void peargp(i64 lr, std::vector<double>& x, const i64 counts[3], std::vector<double> table[3],
            i64 npt, Ws iw) {
  const i64 d = iw[lr + linkrec::kRegion];
  const i64 main = iw[dws::kMainRecord];
  double rel = main > 0 ? loadr(main + mainrec::kMaxRelativeError, iw) : 0.0;
  double abs_tol = main > 0 ? loadr(main + mainrec::kMaxAbsoluteError, iw) : 0.0;
  i64 divisor = main > 0 ? iw[main + mainrec::kGridpointRemoval] : 0;
  if (!(rel > 0.0)) rel = 0.05;
  if (!(abs_tol > 0.0)) abs_tol = 1e-5;
  if (divisor <= 0) divisor = 75;

  const double c = npt > 0 && x[static_cast<std::size_t>(npt - 1)] > 0.0
                       ? x[static_cast<std::size_t>(npt - 1)]
                       : 1.0;
  std::vector<double> xs(x.begin(), x.begin() + npt);
  for (double& v : xs) v /= c;

  i64 np = npt;
  i64 removed = 0;
  auto removable = [&](i64 i) {  // 1-based interior point
    const std::size_t lo = static_cast<std::size_t>(i - 2), at = lo + 1, hi = lo + 2;
    const double span = xs[hi] - xs[lo];
    if (!(span <= (xs[static_cast<std::size_t>(np - 1)] - xs[0]) / static_cast<double>(divisor)))
      return false;
    const double t = (xs[at] - xs[lo]) / span;
    for (i64 g = 0; g < 3; ++g) {
      for (i64 q = 0; q < counts[g]; ++q) {
        const double* p = table[g].data() + np * q;
        const double e = p[lo] + (p[hi] - p[lo]) * t - p[at];
        if (!(std::abs(e) <= abs_tol || std::abs(e) <= rel / 100.0 * std::abs(p[at]))) return false;
      }
    }
    return true;
  };
  for (bool again = true; again && np >= 4;) {
    again = false;
    for (i64 i = 2; i <= np - 2; ++i) {
      if (!removable(i)) continue;
      xs.erase(xs.begin() + (i - 1));
      for (i64 g = 0; g < 3; ++g) {
        for (i64 q = counts[g] - 1; q >= 0; --q)
          table[g].erase(table[g].begin() + (np * q + i - 1));
      }
      --np;
      ++removed;
      again = true;
      break;
    }
  }
  if (removed == 0) return;

  logtofileandfirelogevent(
      output_unit(),
      concat({fmt_i(removed, 3), " GRIDPOINT(S) REMOVED FROM CELL#", fmt_i(cell_number(lr, iw), 3),
              " REGION #", fmt_i(iw[lr + linkrec::kBoundary], 3)}));
  for (double& v : xs) v *= c;
  x = xs;
  write_region(d, x, counts, table, np, iw);
}

}  // namespace vn
